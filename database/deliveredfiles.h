#pragma once

#include <QString>
#include <QStringList>

// Copies what the program delivers beside its executable (the report templates and their
// style sheet in "Reports/", the help pages in "Dokumentation/") into the program folder
// where it is missing there; files already in the program folder are never overwritten.
// deliveryFolder defaults to the executable's folder. Returns false when a missing file
// could not be copied (the others are still copied); nothing to copy, or the same folder,
// is success.
bool EnsureDeliveredFiles(const QString& programFolder, const QString& deliveryFolder = QString());

// The folders EnsureDeliveredFiles copies, relative to the delivery and program folders.
QStringList DeliveredFolders();
