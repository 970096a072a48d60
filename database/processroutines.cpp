/*
 * Starts other programs through QProcess, builds the version and title texts, and offers small
 * date and text helpers. The functions share no state; the simpler entry points build on the
 * fuller ones, so RunAndWaitOk judges the result of RunAndWait, and ProgramTitle takes its number
 * from ProgramVersion.
 */
#include "database/processroutines.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QThread>
#include <cstdlib>

bool RunProgram(const QString& program, const QStringList& arguments, ShowMode, QString* error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // A detached program outlives the local QProcess, whose destructor would kill one begun with
    // start().
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

int RunAndWait(const QString& program, const QStringList& arguments, ShowMode)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return -1;
    // Keep the windows painted while the program runs, but take no input.
    while (!process.waitForFinished(50))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // After a crash the exit code has no meaning, so the caller gets -1 instead. A program that
    // itself exits with -1 looks the same.
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

bool RunAndWaitOk(const QString& program, const QStringList& arguments, ShowMode mode)
{
    return RunAndWait(program, arguments, mode) == 0;
}

bool ActivateRunningProgram(const QString&)
{
    return false;
}

int ShellExecute(const QString& file, const QStringList& arguments)
{
    const QFileInfo info(file);
    if (!info.exists())
        return 2;
    if (!info.isExecutable())
        return 5;
    // Callers may rely only on the value being above 32. A failed start shares the answer 5 with a
    // file that is not executable.
    return RunProgram(file, arguments, ShowMode::Normal) ? 42 : 5;
}

QString ProgramVersion(int major, int minor, int release, int build)
{
    QStringList parts{QString::number(major)};
    // Each test looks at all later parts, so an inner zero survives: 2, 0, 3, 0 gives "2.0.3",
    // while 2, 0, 0, 0 gives "2".
    if (minor || release || build)
        parts << QString::number(minor);
    if (release || build)
        parts << QString::number(release);
    if (build)
        parts << QString::number(build);
    return parts.join(QLatin1Char('.'));
}

QString ProgramVersion()
{
    const QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    // value() yields an empty string for a part that is not there and toInt() turns that, or any
    // non-numeric part, into 0. "2.1" thus arrives as 2, 1, 0, 0.
    return ProgramVersion(parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt(), parts.value(3).toInt());
}

QString ProgramTitle(bool withDate, bool withVersion)
{
    QString title;
    // The date is German whatever the system locale is.
    if (withDate)
        title = QLocale(QLocale::German, QLocale::Germany).toString(QDate::currentDate(), QLocale::LongFormat)
              + QStringLiteral(", ");
    title += QStringLiteral("Tallwerk");
    if (withVersion)
        title += QStringLiteral(" v.") + ProgramVersion();
    return title;
}

int MinutesBetween(const QDateTime& a, const QDateTime& b)
{
    const QDateTime& from = a < b ? a : b;
    const QDateTime& to = a < b ? b : a;
    // Counts days first and then corrects by hour and minute, which may be negative. From 23:50 to
    // 00:10 the next day: 1440 + (0 - 23) * 60 + (10 - 50) = 20. Seconds are cut off, not rounded,
    // so 10:00:59 to 10:01:00 counts as 1.
    const qint64 days = from.date().daysTo(to.date());
    return static_cast<int>(days * 1440 + (to.time().hour() - from.time().hour()) * 60
                            + (to.time().minute() - from.time().minute()));
}

int ExpandYear(int twoDigitYear, int referenceYear)
{
    // With reference year 2024 the window starts at 1974. The value 74 becomes 1974, but 73 is
    // below 74 and moves on a century to 2073. The input is expected to lie within 0 to 99.
    const int base = referenceYear - 50;
    int year = base / 100 * 100 + twoDigitYear;
    if (twoDigitYear < base % 100)
        year += 100;
    return year;
}

// Quote characters switch quoting on and off and are not copied. With ";" as delimiter,
// a;"b;c";"d""e" gives the items a, b;c and d"e. A quote that is never closed makes the rest of
// the text one item.
QStringList SplitDelimited(const QString& text, QChar delimiter, QChar quote)
{
    QStringList items;
    // Empty text gives no items, not one empty item.
    if (text.isEmpty())
        return items;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == quote) {
            if (quoted && i + 1 < text.size() && text[i + 1] == quote) {
                current += quote;  // a doubled quote inside a quoted item
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == delimiter && !quoted) {
            items << current;
            current.clear();
        } else {
            current += c;
        }
    }
    items << current;
    return items;
}
