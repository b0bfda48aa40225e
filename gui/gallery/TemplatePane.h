#pragma once
// The «Шаблоны» pane: the gallery of document templates as a tree of rubrics. Enter (or
// a double click) on a template makes a new document from it, numbered and dated as a new
// document is; «Сохранить как шаблон» keeps the current document under a rubric.

#include <QDockWidget>

#include "store/TemplateGallery.h"

class ActiveDocument;
class QTreeWidget;
class QTreeWidgetItem;

class TemplatePane : public QDockWidget {
  Q_OBJECT
 public:
  explicit TemplatePane(ActiveDocument& frame);

  TemplateGallery& Gallery() { return gallery_; }
  QTreeWidget* Tree() const { return tree_; }
  // Shown with the tree focused (Alt+Z).
  void ShowAndFocus();
  void Refill();
  // A new document from the template of that item; false when it is none or cannot be read.
  bool NewFromItem(const QTreeWidgetItem* item);
  // The active form's document into the gallery, asking for rubric and name.
  void SaveActiveAsTemplate();

  // Where the dialog's answers come from; tests put scripted answers here.
  using TemplateNamer = std::function<bool(QWidget* parent, const QStringList& rubrics, QString& rubric, QString& name)>;
  void SetNamer(TemplateNamer namer) { namer_ = std::move(namer); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ActiveDocument& frame_;
  TemplateGallery gallery_;
  QTreeWidget* tree_ = nullptr;
  TemplateNamer namer_;
};
