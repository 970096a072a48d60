#pragma once

#include "reports/engine/reportdata.h"
#include "reports/engine/reporttemplate.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

class TData;

namespace reports {

// Named values a screen hands to its report: variables and the engine's value lookup.
using ValuePairs = QList<QPair<QString, QVariant>>;

// Loads the template of a report number from table DRUCK. The report is emptied first; a
// missing row leaves it empty, and so does a blob the engine cannot read (no message).
// Returns whether a readable template was found. `title` receives the row's BEZEICH.
bool LoadReport(TData& data, int number, ReportTemplate& report, QString* title = nullptr);

// Stores a template under its report number on the shared transaction (not committed).
// When `modified`, asks "Änderung speichern für "<name>"?" (Ja/Nein) and stops unless Ja.
// A missing row is inserted with DR_ID = number and BEZEICH = the report's name. Returns
// whether the template was written.
bool SaveReport(TData& data, int number, const ReportTemplate& report, bool modified);

// Enters the category (a variable " <category>" with an empty value), then sets each
// variable (trimmed name) to its value in single quotes, or to an empty value when empty.
void SetReportVariables(ReportData& report, const QString& category, const ValuePairs& pairs);

// The engine's value lookup: the first pair whose name equals `name` regardless of case,
// converted (integer as integer, bool as "1"/"0", character as text, floating point as its
// decimal text with the first "," turned into ".", text as text, null as "NULL"). Returns
// false and leaves `value` untouched when no name matches.
bool GetReportValue(const QString& name, const ValuePairs& pairs, QVariant& value);

// "Jahr 2026" for a whole year, "Februar 2026" for a whole month, else "dd.MM.yyyy - dd.MM.yyyy".
QString PeriodText(const QDate& from, const QDate& to);

// Loads a template file; the report is emptied first, so a missing or unreadable file
// leaves it empty. Returns whether a template was read.
bool LoadReportFile(const QString& path, ReportTemplate& report);
// Replaces the report's styles by those of a style sheet file (a template document whose
// styles are used). A missing or unreadable style sheet returns false and changes nothing.
bool ApplyStyleSheet(const QString& path, ReportTemplate& report);

// The identity of one compared template.
struct TRepVer {
    QString file;      // stored template: its BEZEICH; update file: the name part of the file name
    QString name;
    QString author;
    QString majorText, minorText, releaseText, buildText;
    quint16 major = 0, minor = 0, release = 0, build = 0;   // the texts as numbers, 0 if not a number
    QDateTime created;
    QDateTime changed;

    static TRepVer FromTemplate(const ReportTemplate& report, const QString& file);
    // The four version parts, each trimmed, joined by ".".
    QString VersionText() const;
};

// Report name, author, creation time or file differ (texts compared exactly).
bool IsDifferent(const TRepVer& stored, const TRepVer& candidate);
// The candidate's version is greater (part by part), or equal with a later change time.
bool IsNewer(const TRepVer& stored, const TRepVer& candidate);

enum class LogColor { Red, Green, Gray };
enum class CompareAnswer { Ja, JaFuerAlle, Nein, NeinFuerAlle };

// What the update run needs from its surroundings: a log line with its colour, and the
// comparison question (stored template, file template). Without `ask` the answer is Nein.
struct UpdateCallbacks {
    std::function<void(const QString& line, LogColor color)> log;
    std::function<CompareAnswer(const TRepVer& stored, const TRepVer& candidate)> ask;
};

// Merges the template files "<number>.<name>.fr3" of the folder into table DRUCK, renames
// every processed file to ".~fr3" and commits the shared transaction at the end. Returns
// whether any file had an error (a bad name or an unreadable file).
bool UpdateReports(TData& data, const QString& updateFolder, const UpdateCallbacks& callbacks);

} // namespace reports
