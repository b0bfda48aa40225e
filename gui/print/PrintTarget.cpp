#include "gui/print/PrintTarget.h"

#include <QPdfWriter>
#include <QPrinter>

PrintTarget::PrintTarget(QPagedPaintDevice* device) : device_(device) {}

PrintTarget::~PrintTarget() { Finish(); }

QPainter* PrintTarget::BeginPage(const QString& title, const QPageLayout& layout) {
  if (device_ == nullptr || failed_ || finished_) return nullptr;
  if (pages_ == 0) {
    if (auto* printer = dynamic_cast<QPrinter*>(device_)) {
      printer->setDocName(title);
      printer->setFullPage(true);
    } else if (auto* writer = dynamic_cast<QPdfWriter*>(device_)) {
      writer->setTitle(title);
    }
    device_->setPageLayout(layout);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(device_)) {
      painter_.reset();
      failed_ = true;
      return nullptr;
    }
  } else {
    device_->setPageLayout(layout);
    if (!device_->newPage()) {
      failed_ = true;
      return nullptr;
    }
  }
  ++pages_;
  return painter_.get();
}

bool PrintTarget::Finish() {
  if (finished_) return !failed_;
  finished_ = true;
  if (painter_ && !painter_->end()) failed_ = true;
  painter_.reset();
  return !failed_;
}
