/*
 * Describes the main window's actions in one constant table and decides from a snapshot of the
 * user's rights whether an action is enabled. The table is built once on first use; listing,
 * lookup by name and the enabling check all work on those same entries. A row carries a rule and,
 * for the area rules, an area number, and the check combines both with the state passed in. Rows
 * are tied to their menus only by the menu's text, so the spelling in the table and in the menu
 * list has to agree.
 */
#include "shell/actiontable.h"

#include <QStringList>

namespace {

// An area of -1 means the action belongs to no area. Because hidden is the last parameter, a
// hidden row without an area has to write the -1 out, as actAuftragEinbuchen does.
TActionDef def(const char* name, const char16_t* caption, const char16_t* menu, ActionRule rule, int area = -1,
                 bool hidden = false)
{
    // The values follow the member order of TActionDef, where hidden comes before rule and area,
    // not the order of the parameters above.
    return {QString::fromLatin1(name), QString::fromUtf16(caption), QString::fromUtf16(menu), hidden, rule, area};
}

// Rows may share an area: 15 serves three attendance actions and 0 the four employee actions. A
// row with one of the area rules needs an area of 0 or more; with -1 it would stay disabled even
// for an administrator.
QList<TActionDef> buildActions()
{
    using R = ActionRule;
    // FindAction returns the first match, so a second row with the same name would never be found
    // by it.
    return {
        def("actChangeDB", u"Datenbank", u"Datei", R::Administrator),
        def("actBackup", u"Datensicherung", u"Datei", R::Administrator),
        def("actRestore", u"Datenrücksicherung", u"Datei", R::Administrator),
        def("actExit", u"Beenden", u"Datei", R::Always),
        def("actMANew", u"Neu", u"Mitarbeiter", R::AreaAppend, 0),
        def("actMAEdit", u"Ändern", u"Mitarbeiter", R::AreaUpdateAndList, 0),
        def("actMADel", u"Löschen", u"Mitarbeiter", R::AreaDeleteAndList, 0),
        def("actMAList", u"Mitarbeiterliste anzeigen", u"Mitarbeiter", R::AreaRead, 0),
        def("actZeitmodelle", u"Zeitmodelle", u"Stammdaten", R::AreaRead, 1),
        def("actTarife", u"Tarife", u"Stammdaten", R::AreaRead, 2),
        def("actZeitkonten", u"Zeitkonten", u"Stammdaten", R::AreaRead, 3),
        def("actZuschlaege", u"Zuschläge", u"Stammdaten", R::AreaRead, 4),
        def("actKostenstellen", u"Kostenstellen", u"Stammdaten", R::AreaRead, 5),
        def("actGruppen", u"Gruppen", u"Stammdaten", R::AreaRead, 6),
        def("actAbwesenheiten", u"Abwesenheiten", u"Stammdaten", R::AreaRead, 7),
        def("actAnwesenheiten", u"Anwesenheiten", u"Stammdaten", R::AreaRead, 8),
        def("actFeiertage", u"Feiertage", u"Stammdaten", R::AreaRead, 9),
        def("actLohnarten", u"Lohnarten", u"Stammdaten", R::Always),
        def("actUsers", u"Benutzer", u"Stammdaten", R::Administrator),
        def("actKontenUmbuchen", u"Konten umbuchen", u"Verwaltung", R::AreaRead, 10),
        def("actVerwAbwesenheiten", u"Abwesenheiten", u"Verwaltung", R::AreaRead, 11),
        def("actUrlaub", u"Urlaub", u"Verwaltung", R::AreaRead, 12),
        def("actUeberstunden", u"Überstunden", u"Verwaltung", R::AreaRead, 13),
        def("actAuftragEinbuchen", u"Auftrag einbuchen", u"Verwaltung", R::Always, -1, true),
        def("actAuftragAbrechnen", u"Auftrag abrechnen", u"Verwaltung", R::Always, -1, true),
        def("actCPT", u"Terminal", u"Zeitdaten", R::AreaRead, 27),
        def("actHandbuchung", u"Handbuchung", u"Zeitdaten", R::AreaRead, 26),
        def("actZeitdatenPruefen", u"Prüfen und Abrechnen", u"Zeitdaten", R::AreaRead, 22),
        def("actMitarbeiterliste", u"Mitarbeiterliste", u"Auswertung", R::AreaRead, 14),
        def("actAnwesenheitsliste", u"An- und Abwesenheitsliste", u"Auswertung", R::AreaRead, 15),
        def("actAnwesenheitJetzt", u"Anwesenheit jetzt", u"Auswertung", R::AreaRead, 15),
        def("actAnwesenheitLeiste", u"Anwesenheit jetzt im Hauptfenster", u"Auswertung", R::AreaRead, 15),
        def("actAbwesenheitsliste", u"Abwesenheitsliste", u"Auswertung", R::AreaRead, 16),
        def("actKrankenliste", u"Krankenliste", u"Auswertung", R::AreaRead, 17, true),
        def("actKostenstellenauswertung", u"Kostenstellenauswertung", u"Auswertung", R::AreaRead, 18, true),
        def("actKontenuebersicht", u"Kontenübersicht", u"Auswertung", R::AreaRead, 19, true),
        def("actNachtrundgaenge", u"Nachtrundgänge", u"Auswertung", R::AreaRead, 20, true),
        def("actUrlaubsliste", u"Urlaubsliste", u"Auswertung", R::AreaRead, 21),
        def("actAuswLohnart", u"Auswertung der Lohnarten", u"Auswertung", R::Always),
        def("actZeitabrechnung", u"Zeitabrechnung", u"Zeitabrechnung", R::AreaRead, 23),
        def("actLohnabrechnung", u"Lohnabrechnung", u"Zeitabrechnung", R::AreaRead, 24),
        def("actZeitraumAbrechnung", u"Zeitraum Abrechnung", u"Zeitabrechnung", R::AreaRead, 25),
        def("actDruckvorschau", u"Druckvorschau", u"Extra", R::Always),
        def("actChangeUser", u"Benutzer wechseln", u"Extra", R::SeveralActiveUsers),
        def("actChangePassword", u"Kennwort ändern", u"Extra", R::MayChangePassword),
        def("actImportPersonal", u"Import von Personaldaten", u"Extra", R::AreaRead, 29),
        def("actImportLA", u"Import von Lohnarten", u"Extra", R::Always),
        def("actExport2MeboLohn", u"Export nach Mebo-Lohn/Brisol", u"Extra", R::Always),
        def("actExportLohn", u"Export von Zeitabrechnung", u"Extra", R::AreaRead, 30),
        def("actBasiswerte", u"Basiswerte", u"Extra", R::AreaRead, 28),
        def("actProgrammdesign", u"Programmdesign", u"Extra", R::Always),
        def("actInhalt", u"Inhalt...", u"Hilfe", R::Always),
        def("actFernwartung", u"Fernwartung starten", u"Hilfe", R::Always),
        def("actProgrammupdate", u"Programmupdate", u"Hilfe", R::Always),
        def("actAbout", u"Info...", u"Hilfe", R::Always),
    };
}

} // namespace

const QList<TActionDef>& MainActions()
{
    // Initialised on the first call and kept until the program ends, so references and pointers
    // into the list stay valid between calls.
    static const QList<TActionDef> actions = buildActions();
    return actions;
}

// Compares case-sensitively and returns null for an unknown name. The pointer leads into the
// shared list, so the caller must not delete it.
const TActionDef* FindAction(const QString& name)
{
    // The loop variable has to be a reference: with a copy, the returned address would point to an
    // object that is gone after the return.
    for (const TActionDef& a : MainActions())
        if (a.name == name)
            return &a;
    return nullptr;
}

// The order of the menus comes from here and not from the table: Zeitabrechnung precedes
// Auswertung, although the rows of Auswertung come first there.
QStringList MainMenus()
{
    return {QStringLiteral("Datei"), QStringLiteral("Mitarbeiter"), QStringLiteral("Stammdaten"),
            QStringLiteral("Verwaltung"), QStringLiteral("Zeitdaten"), QStringLiteral("Zeitabrechnung"),
            QStringLiteral("Auswertung"),
            QStringLiteral("Extra"), QStringLiteral("Hilfe")};
}

bool ActionEnabled(const TActionDef& action, const TRightsState& state)
{
    // An administrator gets all four bits through rights(), but only for a real area. With rights
    // 9 (1 + 8), AreaRead holds, AreaUpdateAndList holds while the list is shown, and
    // AreaDeleteAndList fails because 9 & 4 is 0.
    const int bits = action.area >= 0 ? state.rights(action.area) : 0;
    switch (action.rule) {
    case ActionRule::Always: return true;
    case ActionRule::Administrator: return state.administrator;
    case ActionRule::AreaRead: return (bits & 1) != 0;
    case ActionRule::AreaAppend: return (bits & 2) != 0;
    // The right alone is not enough here: without the employee list on screen, changing stays
    // disabled for administrators too, and the same goes for deleting.
    case ActionRule::AreaUpdateAndList: return (bits & 8) != 0 && state.employeeListShown;
    case ActionRule::AreaDeleteAndList: return (bits & 4) != 0 && state.employeeListShown;
    case ActionRule::SeveralActiveUsers: return state.activeUsers > 1;
    case ActionRule::MayChangePassword: return state.mayChangePassword;
    }
    // Reached only by a value outside the cases above, which leaves the action disabled. Without a
    // default label the compiler can warn when a new rule has no case.
    return false;
}
