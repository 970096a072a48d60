#include "shell/actiontable.h"

#include <QStringList>

namespace {

TActionSpec spec(const char* name, const char16_t* caption, const char16_t* menu, ActionRule rule, int area = -1,
                 bool hidden = false)
{
    return {QString::fromLatin1(name), QString::fromUtf16(caption), QString::fromUtf16(menu), hidden, rule, area};
}

QList<TActionSpec> buildActions()
{
    using R = ActionRule;
    return {
        spec("actChangeDB", u"Datenbank", u"Datei", R::Administrator),
        spec("actBackup", u"Datensicherung", u"Datei", R::Administrator),
        spec("actRestore", u"Datenrücksicherung", u"Datei", R::Administrator),
        spec("actExit", u"Beenden", u"Datei", R::Always),
        spec("actMANew", u"Neu", u"Mitarbeiter", R::AreaAppend, 0),
        spec("actMAEdit", u"Ändern", u"Mitarbeiter", R::AreaUpdateAndList, 0),
        spec("actMADel", u"Löschen", u"Mitarbeiter", R::AreaDeleteAndList, 0),
        spec("actMAList", u"Mitarbeiterliste anzeigen", u"Mitarbeiter", R::AreaRead, 0),
        spec("actZeitmodelle", u"Zeitmodelle", u"Stammdaten", R::AreaRead, 1),
        spec("actTarife", u"Tarife", u"Stammdaten", R::AreaRead, 2, true),
        spec("actZeitkonten", u"Zeitkonten", u"Stammdaten", R::AreaRead, 3, true),
        spec("actZuschlaege", u"Zuschläge", u"Stammdaten", R::AreaRead, 4, true),
        spec("actKostenstellen", u"Kostenstellen", u"Stammdaten", R::AreaRead, 5, true),
        spec("actGruppen", u"Gruppen", u"Stammdaten", R::AreaRead, 6),
        spec("actAbwesenheiten", u"Abwesenheiten", u"Stammdaten", R::AreaRead, 7),
        spec("actAnwesenheiten", u"Anwesenheiten", u"Stammdaten", R::AreaRead, 8, true),
        spec("actFeiertage", u"Feiertage", u"Stammdaten", R::AreaRead, 9),
        spec("actLohnarten", u"Lohnarten", u"Stammdaten", R::Always),
        spec("actUsers", u"Benutzer", u"Stammdaten", R::Administrator),
        spec("actKontenUmbuchen", u"Konten umbuchen", u"Verwaltung", R::AreaRead, 10, true),
        spec("actVerwAbwesenheiten", u"Abwesenheiten", u"Verwaltung", R::AreaRead, 11),
        spec("actUrlaub", u"Urlaub", u"Verwaltung", R::AreaRead, 12),
        spec("actUeberstunden", u"Überstunden", u"Verwaltung", R::AreaRead, 13),
        spec("actAuftragEinbuchen", u"Auftrag einbuchen", u"Verwaltung", R::Always, -1, true),
        spec("actAuftragAbrechnen", u"Auftrag abrechnen", u"Verwaltung", R::Always, -1, true),
        spec("actCPT", u"Terminal", u"Zeitdaten", R::AreaRead, 27),
        spec("actHandbuchung", u"Handbuchung", u"Zeitdaten", R::AreaRead, 26),
        spec("actZeitdatenPruefen", u"Prüfen und Abrechnen", u"Zeitdaten", R::AreaRead, 22),
        spec("actMitarbeiterliste", u"Mitarbeiterliste", u"Auswertung", R::AreaRead, 14),
        spec("actAnwesenheitsliste", u"An- und Abwesenheitsliste", u"Auswertung", R::AreaRead, 15, true),
        spec("actAbwesenheitsliste", u"Abwesenheitsliste", u"Auswertung", R::AreaRead, 16, true),
        spec("actKrankenliste", u"Krankenliste", u"Auswertung", R::AreaRead, 17, true),
        spec("actKostenstellenauswertung", u"Kostenstellenauswertung", u"Auswertung", R::AreaRead, 18, true),
        spec("actKontenuebersicht", u"Kontenübersicht", u"Auswertung", R::AreaRead, 19, true),
        spec("actNachtrundgaenge", u"Nachtrundgänge", u"Auswertung", R::AreaRead, 20, true),
        spec("actUrlaubsliste", u"Urlaubsliste", u"Auswertung", R::AreaRead, 21, true),
        spec("actAuswLohnart", u"Auswertung der Lohnarten", u"Auswertung", R::Always),
        spec("actZeitabrechnung", u"Zeitabrechnung", u"", R::AreaRead, 23),
        spec("actLohnabrechnung", u"Lohnabrechnung", u"", R::AreaRead, 24),
        spec("actZeitraumAbrechnung", u"Zeitraum Abrechnung", u"", R::AreaRead, 25),
        spec("actDruckvorschau", u"Druckvorschau", u"Extra", R::Always),
        spec("actChangeUser", u"Benutzer wechseln", u"Extra", R::SeveralActiveUsers),
        spec("actChangePassword", u"Kennwort ändern", u"Extra", R::MayChangePassword),
        spec("actImportPersonal", u"Import von Personaldaten", u"Extra", R::AreaRead, 29),
        spec("actImportLA", u"Import von Lohnarten", u"Extra", R::Always),
        spec("actExport2MeboLohn", u"Export nach Mebo-Lohn/Brisol", u"Extra", R::Always),
        spec("actExportLohn", u"Export von Zeitabrechnung", u"Extra", R::AreaRead, 30),
        spec("actBasiswerte", u"Basiswerte", u"Extra", R::AreaRead, 28),
        spec("actProgrammdesign", u"Programmdesign", u"Extra", R::Always),
        spec("actInhalt", u"Inhalt...", u"Hilfe", R::Always),
        spec("actFernwartung", u"Fernwartung starten", u"Hilfe", R::Always),
        spec("actProgrammupdate", u"Programmupdate", u"Hilfe", R::Always),
        spec("actAbout", u"Info...", u"Hilfe", R::Always),
    };
}

} // namespace

const QList<TActionSpec>& MainActions()
{
    static const QList<TActionSpec> actions = buildActions();
    return actions;
}

const TActionSpec* FindAction(const QString& name)
{
    for (const TActionSpec& a : MainActions())
        if (a.name == name)
            return &a;
    return nullptr;
}

QStringList MainMenus()
{
    return {QStringLiteral("Datei"), QStringLiteral("Mitarbeiter"), QStringLiteral("Stammdaten"),
            QStringLiteral("Verwaltung"), QStringLiteral("Zeitdaten"), QStringLiteral("Auswertung"),
            QStringLiteral("Extra"), QStringLiteral("Hilfe")};
}

bool ActionEnabled(const TActionSpec& action, const TRightsState& state)
{
    const int bits = action.area >= 0 ? state.rights(action.area) : 0;
    switch (action.rule) {
    case ActionRule::Always: return true;
    case ActionRule::Administrator: return state.administrator;
    case ActionRule::AreaRead: return (bits & 1) != 0;
    case ActionRule::AreaAppend: return (bits & 2) != 0;
    case ActionRule::AreaUpdateAndList: return (bits & 8) != 0 && state.employeeListShown;
    case ActionRule::AreaDeleteAndList: return (bits & 4) != 0 && state.employeeListShown;
    case ActionRule::SeveralActiveUsers: return state.activeUsers > 1;
    case ActionRule::MayChangePassword: return state.mayChangePassword;
    }
    return false;
}
