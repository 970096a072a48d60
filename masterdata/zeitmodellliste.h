#pragma once

#include <QDate>
#include <QString>

class TData;

// Operations of the week-model list that work on whole models.

// A new week model valid from today, named after its key ("4711 neues Modell"), committed.
// Returns its key, 0 after a reported error.
int CreateWeekModel(TData& data, const QDate& today = QDate::currentDate());

// A copy of a week model with its day models under the name "Kopie von ...", committed.
// Returns the new key, 0 after a reported error.
int CopyWeekModel(TData& data, int modelId);

// Why a week model must not be deleted: employees are evaluated by its name and no other
// validity period carries that name. Empty when it may go.
QString WeekModelDeleteRefusal(TData& data, int modelId);
// Deletes a week model with its day models in one transaction; false after a reported error.
bool DeleteWeekModel(TData& data, int modelId);
