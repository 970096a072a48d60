/*
 * Classifies payroll rows and formats their totals as German text. A caller adds its rows to a
 * TExportSumme one at a time, with the kind that ExportArtOfStatus gives for a component, and then
 * passes the sums to one of the two text functions. Sums stay in whole minutes until hours()
 * formats them.
 */
#include "exchange/exportsumme.h"

#include "engine/abrechnung.h"

namespace {

// Hours are not wrapped at 24: 9886 minutes become "164:46 h", and 5 minutes become "0:05 h".
QString hours(int minutes)
{
    return QStringLiteral("%1:%2 h").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TExportArt ExportArtOfStatus(int status)
{
    // A status other than work counts as a break, including one that ExportStatusText has no name
    // for.
    return status == kKomponenteArbeit ? TExportArt::Arbeit : TExportArt::Pause;
}

QString ExportStatusText(int status, TExportArt art, const QString& title)
{
    if (art == TExportArt::Gutschrift)
        return QStringLiteral("%1 %2").arg(status).arg(title);
    switch (status) {
    case kKomponenteArbeit: return QStringLiteral("1 Arbeit");
    case kKomponentePause: return QStringLiteral("2 Pause");
    case kKomponentePauschalpause: return QStringLiteral("3 Pauschalpause");
    default: return QString::number(status);
    }
}

void TExportSumme::Add(int employeeId, TExportArt art, int minutes)
{
    ++zeilen;
    // A set, so an employee with twenty rows still counts once.
    mitarbeiter.insert(employeeId);
    switch (art) {
    case TExportArt::Arbeit: arbeit += minutes; break;
    case TExportArt::Pause: pausen += minutes; break;
    case TExportArt::Gutschrift: abwesenheit += minutes; break;
    }
}

QString ExportSummenText(const TExportSumme& summe)
{
    return QStringLiteral("Arbeit %1   Pausen %2   Abwesenheit %3")
        .arg(hours(summe.arbeit), hours(summe.pausen), hours(summe.abwesenheit));
}

QString ExportGeschriebenText(const QString& path, const TExportSumme& summe)
{
    // The path goes in together with the hours in one arg() call, so a "%5" inside a file name is
    // not taken for a placeholder.
    return QStringLiteral("%1 Zeilen für %2 Mitarbeiter nach %3 geschrieben: %4 bezahlt (Arbeit %5, Abwesenheit %6), "
                          "Pausen %7.")
        .arg(summe.zeilen)
        .arg(summe.mitarbeiter.size())
        .arg(path, hours(summe.Bezahlt()), hours(summe.arbeit), hours(summe.abwesenheit), hours(summe.pausen));
}
