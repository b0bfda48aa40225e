#include "gui/form/FormPage.h"

#include <QEvent>
#include <QResizeEvent>

#include <algorithm>

#include "gui/form/FormView.h"
#include "forms/FormZoom.h"

FormPage::FormPage(FormView* form, QWidget* parent)
    : QScrollArea(parent), form_(form), canvas_(new QWidget) {
  form_->setParent(canvas_);
  setWidget(canvas_);
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  // The page takes no focus itself: a tab switch and Tab land on the form's fields.
  setFocusPolicy(Qt::NoFocus);
  canvas_->setFocusPolicy(Qt::NoFocus);
  canvas_->installEventFilter(this);
}

void FormPage::SetChosenZoom(std::optional<double> zoom) {
  chosenZoom_ = zoom;
  ApplyZoom();
}

void FormPage::SetChosenZoomWhenShown(std::optional<double> zoom) {
  chosenZoom_ = zoom;
  if (isVisible()) ApplyZoom();
}

double FormPage::FittingZoom(const QSize& room) const {
  const FormView* form = form_;
  return LargestFittingZoom([form, room](double zoom) {
    const QSize size = form->SizeAtZoom(zoom);
    return size.width() <= room.width() && size.height() <= room.height();
  });
}

QSize FormPage::sizeHint() const { return form_->size(); }

void FormPage::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (!chosenZoom_) ApplyZoom();
}

void FormPage::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  // The window's own pixel grid counts: a move of any widget above the page moves it.
  for (QWidget* above = parentWidget(); above && !above->isWindow(); above = above->parentWidget())
    above->installEventFilter(this);
  ApplyZoom();
}

bool FormPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize || event->type() == QEvent::Move) PlaceForm();
  return QScrollArea::eventFilter(watched, event);
}

void FormPage::ApplyZoom() {
  // The whole page, as the scroll bars are not needed once the form fits, less the room
  // the form may move by to fall on the pixel grid.
  const int grid = LogicalPixelGrid(devicePixelRatioF());
  SettleZoom(chosenZoom_ ? *chosenZoom_ : FittingZoom(size() - QSize(grid - 1, grid - 1)));
  canvas_->setMinimumSize(form_->size() + QSize(grid - 1, grid - 1));
  PlaceForm();
}

double FormPage::SettleZoom(double zoom) {
  if (zoom != form_->Zoom() || form_->size() != form_->SizeAtZoom(zoom)) form_->SetZoom(zoom);
  // Letters do not grow quite in step with their font: at a size where a text would lose
  // a letter the form takes the next smaller font.
  const double asked = zoom;
  while (!form_->ShowsEveryTextWhole() && zoom > kSmallestFormZoom) {
    zoom = form_->NextSmallerFontZoom(zoom);
    form_->SetZoom(zoom);
  }
  // A template that needs a larger font than the smallest zoom's gets the first that holds
  // its texts, and the page scrolls.
  for (zoom = std::max(zoom, asked); !form_->ShowsEveryTextWhole() && zoom < kLargestFormZoom;) {
    zoom = form_->NextLargerFontZoom(zoom);
    form_->SetZoom(zoom);
  }
  return zoom;
}

void FormPage::PlaceForm() {
  const int grid = LogicalPixelGrid(devicePixelRatioF());
  const QPoint inWindow = canvas_->mapTo(window(), QPoint(0, 0));
  const int left = std::max(0, (canvas_->width() - form_->width()) / 2);
  const int top = std::max(0, (canvas_->height() - form_->height()) / 2);
  // Rounded up in the window, so the form never reaches outside the canvas it fits.
  const auto onGrid = [grid](int offset, int origin) {
    int snapped = SnapToGrid(origin + offset, grid) - origin;
    return snapped < 0 ? snapped + grid : snapped;
  };
  const QPoint corner(onGrid(left, inWindow.x()), onGrid(top, inWindow.y()));
  if (form_->pos() != corner) form_->move(corner);
}
