#pragma once

#include "core/NamesCsv.h"

#include <QDialog>

#include <vector>

class ControllerSession;
class Reports;

// The preview of a key-map import: every name that changes, before and after, with "导入" and
// "取消". Importing stores them all in one replacement of the settings file, or none.
class NamesImportDialog : public QDialog {
  Q_OBJECT

 public:
  // A preview of changes from file over session; session and reports must outlive it. Never
  // throws.
  NamesImportDialog(ControllerSession& session, std::vector<NameChange> changes,
                    const QString& file, Reports& reports, QWidget* parent = nullptr);

  // Stores the changes through the session and closes; a refused write shows the error box and
  // keeps the dialog open, nothing stored. Never throws.
  void accept() override;

 private:
  ControllerSession& session_;
  std::vector<NameChange> changes_;
  Reports& reports_;
};

// Writes session's names as key-map CSV to path; on failure shows why in the plain box and returns
// false. Never throws.
bool ExportNamesFile(const ControllerSession& session, const QString& path, Reports& reports);

// Reads the key-map CSV at path and shows the preview of its changes as a child of parent (object
// name "namesImportDialog", deleted on close); a file it refuses, or one that changes nothing, is
// told in the plain box instead. Returns the preview shown, or null. Never throws.
NamesImportDialog* PreviewNamesImport(ControllerSession& session, const QString& path,
                                      Reports& reports, QWidget* parent);
