#pragma once
// A tab's page holding one document form: the form is laid out at the largest zoom at
// which it fits the page and centred in it, or at the zoom the user chose. Scroll bars
// appear only when the form is larger than the page at that zoom.

#include <QScrollArea>

#include <optional>

class FormView;

class FormPage : public QScrollArea {
  Q_OBJECT

 public:
  explicit FormPage(FormView* form, QWidget* parent = nullptr);

  FormView* Form() const { return form_; }

  // The user's zoom, or nullopt for the one that fits the page.
  std::optional<double> ChosenZoom() const { return chosenZoom_; }
  void SetChosenZoom(std::optional<double> zoom);
  // The same zoom kept for the page's first show, which lays the form out at the page's
  // real size: a page not yet shown is not laid out at a size it will not have.
  void SetChosenZoomWhenShown(std::optional<double> zoom);
  // The zoom at which the form fits `room` (the smallest zoom when it fits at none).
  double FittingZoom(const QSize& room) const;
  // Gives the form `zoom`, or the nearest zoom at which every text of it shows whole
  // (smaller first, larger when none smaller holds them); returns the zoom given.
  double SettleZoom(double zoom);

  // The form whole at the zoom it has now.
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyZoom();
  // The form centred in the page, its corner on a whole device pixel of the window.
  void PlaceForm();

  FormView* form_;
  QWidget* canvas_;
  std::optional<double> chosenZoom_;
};
