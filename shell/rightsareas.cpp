/*
 * Holds the fixed table of access-rights areas and answers lookups in it. buildAreas writes the
 * rows, RightsAreas keeps the one copy for the whole run, and RightsTabs and RightsAreaLabel read
 * it through RightsAreas. The row order sets the order of the editor, while the number in each row
 * is the key, so an area is found by its number and not by its position.
 */
#include "shell/rightsareas.h"

#include <algorithm>

namespace {

// The rows stand in display order, not in order of number: area 31 comes between 9 and 10 because
// it belongs to the tab "Stammdaten". Captions need not be unique, as 7 and 11 are both
// "Abwesenheiten" on different tabs.
QList<TRightsArea> buildAreas()
{
    const QString masterData = QStringLiteral("Stammdaten");
    const QString administration = QStringLiteral("Verwaltung");
    const QString statistics = QStringLiteral("Statistik");
    const QString accounting = QStringLiteral("Zeitabrechnung");
    const QString terminal = QStringLiteral("Terminalbuchung");
    const QString extra = QStringLiteral("Extra");
    return {
        {0, QStringLiteral("Mitarbeiter"), QStringLiteral("Mitarbeiter")},
        {1, QStringLiteral("Zeitmodelle"), masterData},
        {2, QStringLiteral("Tarife"), masterData},
        {3, QStringLiteral("Zeitkonten"), masterData},
        {4, QStringLiteral("Zuschläge"), masterData},
        {5, QStringLiteral("Kostenstellen"), masterData},
        {6, QStringLiteral("Gruppen"), masterData},
        {7, QStringLiteral("Abwesenheiten"), masterData},
        {8, QStringLiteral("Anwesenheiten"), masterData},
        {9, QStringLiteral("Feiertage"), masterData},
        {31, QStringLiteral("Lohnarten"), masterData},
        {10, QStringLiteral("Konten umbuchen"), administration},
        {11, QStringLiteral("Abwesenheiten"), administration},
        {12, QStringLiteral("Urlaub"), administration},
        {13, QStringLiteral("Überstunden"), administration},
        {14, QStringLiteral("Mitarbeiterliste"), statistics},
        {15, QStringLiteral("An- und Abwesenheitsliste"), statistics},
        {16, QStringLiteral("Abwesenheitsliste"), statistics},
        {17, QStringLiteral("Krankenliste"), statistics},
        {18, QStringLiteral("Kostenstellenauswertung"), statistics},
        {19, QStringLiteral("Kontenübersicht"), statistics},
        {20, QStringLiteral("Nachtrundgänge"), statistics},
        {21, QStringLiteral("Urlaubsliste"), statistics},
        {22, QStringLiteral("Prüfen und Abrechnen"), accounting},
        {23, QStringLiteral("Zeitabrechnung"), accounting},
        {24, QStringLiteral("Lohnabrechnung"), accounting},
        {25, QStringLiteral("Zeitraum Abrechnung"), accounting},
        {26, QStringLiteral("Handbuchung"), terminal},
        {27, QStringLiteral("Terminal"), terminal},
        {28, QStringLiteral("Basiswerte"), extra},
        {29, QStringLiteral("Import von Personaldaten"), extra},
        {30, QStringLiteral("Export von Zeitabrechnung"), extra},
    };
}

} // namespace

const QList<TRightsArea>& RightsAreas()
{
    // Built on the first call and shared by the later ones, so the returned reference stays valid
    // until the program ends.
    static const QList<TRightsArea> areas = buildAreas();
    return areas;
}

QStringList RightsTabs()
{
    QStringList tabs;
    // A tab is taken at its first row: areas 1 to 9 and 31 add "Stammdaten" once.
    for (const TRightsArea& a : RightsAreas())
        if (!tabs.contains(a.tab))
            tabs << a.tab;
    return tabs;
}

QString RightsAreaLabel(int area)
{
    const auto& areas = RightsAreas();
    // The search goes by number because list index 10 holds area 31 and area 10 sits at index 11.
    const auto it = std::find_if(areas.begin(), areas.end(), [area](const TRightsArea& a) { return a.area == area; });
    return it == areas.end() ? QString() : it->label;
}
