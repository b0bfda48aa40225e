#pragma once
// A paged output the form-printing library paints on: a QPrinter (a CUPS printer or a
// PDF file) or a QPdfWriter. The first page begins the job under its title; every later
// page follows in the same job; the job ends with Finish() or when the target goes.

#include <QPageLayout>
#include <QPainter>
#include <QString>

#include <memory>

class QPagedPaintDevice;

class PrintTarget {
 public:
  explicit PrintTarget(QPagedPaintDevice* device);  // the device is borrowed, not owned
  ~PrintTarget();
  PrintTarget(const PrintTarget&) = delete;
  PrintTarget& operator=(const PrintTarget&) = delete;

  // The painter of a fresh page laid out as `layout`, with the origin at the sheet's
  // top-left corner; nullptr when the device cannot paint (see the device's state).
  QPainter* BeginPage(const QString& title, const QPageLayout& layout);
  // Ends the job; true when every page reached the device.
  bool Finish();

  int PageCount() const { return pages_; }
  bool Failed() const { return failed_; }
  QPagedPaintDevice* Device() const { return device_; }

 private:
  QPagedPaintDevice* device_;
  std::unique_ptr<QPainter> painter_;
  int pages_ = 0;
  bool failed_ = false;
  bool finished_ = false;
};
