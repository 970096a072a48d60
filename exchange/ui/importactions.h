#pragma once

#include <QString>

class QWidget;
class TData;

// "Import von Personaldaten" and "Import von Lohnarten": the CSV dialog with the last
// setting of its kind, then the import row by row in the log window captioned like the action.
void RunPersonalImport(TData& data, const QString& caption, QWidget* parent);
void RunLohnartImport(TData& data, const QString& caption, QWidget* parent);
