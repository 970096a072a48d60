// Renders the main windows of the program with demo data into PNG files, so that anyone can
// look at them without clicking through the program:
//
//   tallwerk-screenshots <folder> [employees]
//
// Runs on the offscreen platform (no display needed). The windows are the real ones, on a
// fresh database in a temporary program folder filled by the demo data generator.

#include "absences/abwesenheiten.h"
#include "absences/kontoumbuchung.h"
#include "absences/ueberstunden.h"
#include "absences/ui/frmabwesenheiten.h"
#include "absences/ui/frmkontoumbuch.h"
#include "absences/ui/frmplanurlaub.h"
#include "absences/ui/frmueberstunden.h"
#include "absences/urlaubsverwaltung.h"
#include "database/data.h"
#include "database/gutschrift.h"
#include "database/deliveredfiles.h"
#include "database/formatting.h"
#include "shell/useradmin.h"
#include "database/userdata.h"
#include "shell/ui/dbpatheditform.h"
#include "shell/ui/formdatensicherung.h"
#include "widgets/progresswindow.h"
#include "database/messages.h"
#include <QPushButton>
#include "shell/ui/formaccess.h"
#include "shell/ui/formdesign.h"
#include "masterdata/ui/frmbasiswerte.h"
#include "shell/ui/frmmain.h"
#include "widgets/querygrid.h"
#include "engine/abrechenlauf.h"
#include "engine/zeitmodell.h"
#include "engine/ui/frmfeiertage.h"
#include "engine/ui/frmhandbuchung.h"
#include "engine/ui/frmeditzeitscheibe.h"
#include "engine/ui/frmzeitabrechnung.h"
#include "engine/ui/arbzgtab.h"
#include "engine/ui/frmzeitdatenpruefen.h"
#include "exchange/stammdatenimport.h"
#include "exchange/ui/formcsvimport.h"
#include "exchange/ui/frmexport2mebolohn.h"
#include "exchange/ui/frmexportlohn.h"
#include "masterdata/ui/frmeditmitarb.h"
#include "masterdata/ui/frmeditstammdaten.h"
#include "masterdata/ui/frmzeitmodell.h"
#include "widgets/datetimefield.h"
#include "widgets/framemitarbeiter.h"
#include "engine/abrechenlauf.h"
#include "engine/zeitmodell.h"
#include "masterdata/ui/formlohnart.h"
#include "masterdata/ui/frmeditstammdaten.h"
#include "masterdata/ui/frmeditzuschlag.h"
#include "masterdata/ui/zuschlagabdeckungpanel.h"
#include "reports/ui/frmanwesenheit.h"
#include "reports/ui/frmanwesenheitjetzt.h"
#include "reports/ui/presenceboardview.h"
#include "reports/ui/frmdruckmitarb.h"
#include "reports/ui/frmkalenderlisten.h"
#include "reports/ui/frmlohnabrechnung.h"
#include "reports/ui/reportactions.h"
#include "reports/ui/reportcompare.h"
#include "reports/ui/reportdesigner.h"
#include "reports/ui/reportpreview.h"
#include "terminal/cpt.h"
#include "terminal/cptterminal.h"
#include "terminal/termencode.h"
#include "terminal/ui/dlgcptsetup.h"
#include "terminal/ui/frmcptterminal.h"
#include "tools/demodata.h"
#include "widgets/datetimefield.h"
#include "widgets/kindbutton.h"
#include "widgets/viewwork.h"
#include "widgets/framemitarbeiter.h"
#include "widgets/yearplanner.h"

#include <QApplication>
#include <QDockWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <tuple>

namespace {

// Shows the window, runs the pending events once so that layout and painting take place, then
// writes the grabbed pixels and reports the path on standard output. The window stays open
// afterwards: callers close or hide it themselves, and can call this again on the same window
// after switching a page.
void save(QWidget& window, const QString& folder, const QString& name)
{
    window.show();
    QApplication::processEvents();
    const QString file = QDir(folder).filePath(name);
    window.grab().save(file);
    QTextStream(stdout) << file << Qt::endl;
}

// A terminal below its own root with a morning of swipes of the first demo employees and
// one of an unknown personnel number, so that the log shows every colour.
void fillTerminal(const QString& root)
{
    // The root is set before anything else, because cpt_load in the lambda below takes no folder
    // argument, only numbers and the record itself.
    CptSetRoot(root);
    CptTerminal terminal(root, 1, 1);
    terminal.Configure([](CptTerminalConfig& c) {
        c.configName = "ZK100";
        c.hardware = 0x2a;
        c.versionMajor = 3;
        c.versionMinor = 2;
    });
    // The encoder is created with the same configuration name that was just stored for the
    // terminal, so that the records are built for the layout the terminal is configured with.
    // Change both names together.
    const TTermEncode encode(QStringLiteral("ZK100"));
    const QDate today = QDate::currentDate();
    // Builds one booking of today at the given time and loads it into the terminal. Encode fills
    // both the kind byte and the text, which cpt_load then needs together.
    auto swipe = [&](int number, int kind, int hour, int minute) {
        int kindByte = 0;
        QByteArray text;
        const TTermBooking booking{number, kind, tv::fromDateAndTime(today, QTime(hour, minute)), 0, {}, {}, {}};
        // A booking that cannot be encoded is skipped and leaves no record in the terminal. The
        // first two arguments of cpt_load repeat the numbers the terminal above was opened with.
        if (encode.Encode(booking, kindByte, text))
            cpt_load(1, 1, 2, text.constData(), kindByte);
    };
    // The minute comes from the last digit of the personnel number, so no two swipes fall on the
    // same time: 1001 gives 06:51 and 1006 gives 06:56.
    for (int number = 1001; number <= 1006; ++number)
        swipe(number, termkind::Kommt, 6, 50 + number % 10);
    swipe(4711, termkind::Kommt, 7, 2);
}

// The terminal window after a synchronisation, its log in its colours, and its settings.
void saveTerminalWindows(TData& data, const QString& folder)
{
    // The folder is removed when this object goes out of scope. It is declared before the window,
    // so it is destroyed after it and exists during the whole synchronisation.
    QTemporaryDir root;
    fillTerminal(root.path());
    TCPTTerminal window(data);
    window.show();
    window.RefreshInfo(true);
    // Terminal 1 is the one fillTerminal prepared. The number is stored with SaveSlot before the
    // synchronisation is started.
    window.terminalNumberSpin()->setValue(1);
    window.SaveSlot();
    QTimer watch;
    // The picture of the log has to be taken from inside the modal loop, since StartSync does not
    // come back before that window is closed. The timer keeps firing in that loop, and the handler
    // looks for the log among the modal widgets. It captures locals by reference, which is fine as
    // the timer is itself a local of this function.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The log window runs the synchronisation modally; it is pictured once finished.
        auto* log = qobject_cast<TViewWork*>(QApplication::activeModalWidget());
        // The button turning into btnSchliessen is the sign that the run has finished. Until then,
        // or while another kind of window is modal, the handler does nothing and tries again at
        // the next tick.
        if (!log || log->button()->kind() != TButtonKind::btnSchliessen)
            return;
        // Stopped first, because the processEvents calls below, here and in save, would otherwise
        // deliver further timeouts and enter this handler again while the picture is being taken.
        watch.stop();
        log->resize(640, 520);
        QApplication::processEvents();
        save(*log, folder, QStringLiteral("terminal-abgleich.png"));
        // Closing the log ends its modal loop, so that StartSync returns and the pictures of the
        // terminal window itself can follow.
        log->close();
    });
    // Must be started before StartSync: a timer started after that call would only run once the
    // modal window is gone, and nobody would close the log.
    watch.start(50);
    window.StartSync();
    save(window, folder, QStringLiteral("terminal.png"));
    TdlgCPTSetup settings(data.Setup(), 1, 1, 1);
    save(settings, folder, QStringLiteral("terminal-einstellungen.png"));
    window.close();
}

// Finds the key of a weekly time model by its name. The last argument of IB_Read is a list that
// alternates a column with its comparison and the value for it; the other lookups in this program
// use the same form.
int modelId(TData& data, const QString& name)
{
    return data.Sql.IB_Read(QStringLiteral("WOCHENMOD"), QStringLiteral("WMOD_ID"), {QStringLiteral("WMOD_NAME="), name});
}

// The list of the time models and the editor on "Normal" (week page) and on "Schicht"
// (its day models, the second shift).
void saveTimeModelWindows(TData& data, TUserData& current, const QString& folder)
{
    TFrmEditStammdaten list(data, current);
    // One window class serves several master tables, and the letter picks the table: W for time
    // models here, and L, U and A for wage types, surcharge rules and absence kinds in
    // saveMasterTableWindows.
    list.SetupFor(QLatin1Char('W'));
    save(list, folder, QStringLiteral("zeitmodelle.png"));
    list.close();

    TFrmZeitmodell normal(data);
    normal.LoadModel(modelId(data, QString::fromUtf16(kDemoModelNormal)));
    save(normal, folder, QStringLiteral("zeitmodell-normal.png"));
    normal.pages()->setCurrentIndex(2);
    save(normal, folder, QStringLiteral("zeitmodell-mitarbeiter.png"));
    normal.close();

    TFrmZeitmodell shift(data);
    shift.LoadModel(modelId(data, QString::fromUtf16(kDemoModelShift)));
    save(shift, folder, QStringLiteral("zeitmodell-schicht-woche.png"));
    shift.pages()->setCurrentIndex(1);
    // The shift is asked from the loaded model instead of being a fixed number, so this has to
    // come after LoadModel. The page is switched first, so that the day models are in view when
    // the shift changes.
    shift.selectShift(shift.model().HighestShift());
    save(shift, folder, QStringLiteral("zeitmodell-schicht-tage.png"));
    shift.close();
}

// The employee window on the first employee of the list, every page, and the picker filtered.
void saveEmployeeWindows(TData& data, int employeeId, const QString& folder)
{
    TFrmEditMitarb employee(data);
    employee.LoadEmployee(employeeId);
    // Runs over whatever pages the window has, so a new page gets its picture without a change
    // here. File numbers start at 1: page index 0 becomes mitarbeiter-1.png. Inserting a page in
    // the middle shifts the names of the later files.
    for (int page = 0; page < employee.pages()->count(); ++page) {
        employee.pages()->setCurrentIndex(page);
        save(employee, folder, QStringLiteral("mitarbeiter-%1.png").arg(page + 1));
    }
    employee.close();

    TFrameMitarbeiter picker(data);
    picker.Init();
    picker.resize(420, 360);
    // The filter text is entered after Init, so that it narrows a list that is already filled.
    picker.nameField()->setText(QStringLiteral("m"));
    save(picker, folder, QStringLiteral("mitarbeiterauswahl.png"));
}

// Absence kinds with their colours, two time accounts, and a year of absences, vacation,
// overtime approvals and account postings of one employee.
void fillAbsences(TData& data, int employeeId, TUserData& user)
{
    // The keys are fixed numbers because the bookings further down refer to them directly, for
    // example 90001 for Krank. The accounts and the vacation row use further fixed numbers of the
    // same range, so a new row needs one that is not taken yet.
    const struct { int id; const char16_t* name; int color; } kinds[] = {
        {90001, u"Krank", 0x0000FF}, {90002, u"Schulung", 0x0080FF}, {90003, u"Kur", 0x800080},
        {90004, u"Arztbesuch", 0x00C0C0}, {90005, u"Sonderurlaub", 0},
    };
    data.BeginWork();
    for (const auto& kind : kinds)
        data.Sql.IBInsert(QStringLiteral("ANWESABW"),
                          {QStringLiteral("ANWABW_ID"), kind.id, QStringLiteral("KONTO_NR"), 0, QStringLiteral("ANWABW_TYP"), 0,
                           QStringLiteral("ANWABW_BEZ"), QString::fromUtf16(kind.name), QStringLiteral("COLOR"), kind.color});
    data.Sql.IBInsert(QStringLiteral("ZEITKONTEN"), {QStringLiteral("KNTO_ID"), 90011, QStringLiteral("KNTO_NR"), 1,
                                                     QStringLiteral("KNTO_NAME"), QStringLiteral("Überstunden")});
    data.Sql.IBInsert(QStringLiteral("ZEITKONTEN"), {QStringLiteral("KNTO_ID"), 90012, QStringLiteral("KNTO_NR"), 2,
                                                     QStringLiteral("KNTO_NAME"), QStringLiteral("Freizeitausgleich")});
    // Gives account 1, the one named Überstunden above, a posting on the first of the current
    // month. It is the account from which the transfer window in saveAbsenceWindows moves hours.
    data.Sql.IBInsert(QStringLiteral("KONTENDAT"),
                      {QStringLiteral("KTD_ID"), 90021, QStringLiteral("KTD_MANR"), employeeId, QStringLiteral("KTD_DATE"),
                       FirstOfCurrentMonth(), QStringLiteral("KTD_NR"), 1, QStringLiteral("KTD_DAUER"), 750});
    data.CommitWork(true);
    // main loaded the lookup lists before these kinds and accounts existed. They are loaded again
    // here so that the windows can offer the new entries, which saveAbsenceWindows then picks by
    // their text.
    data.LoadLookupLists();

    // All dates lie in the current calendar year and not in the demo month. saveAbsenceWindows
    // works out the year the same way, so the selections it makes fall into the year that is
    // filled here.
    const int year = QDate::currentDate().year();
    const auto day = [year](int month, int d) { return QDate(year, month, d); };
    TAbwesenheiten absences(data);
    absences.Book(employeeId, 90001, QStringLiteral("8"), day(1, 12), day(1, 16));
    absences.Book(employeeId, 90002, QStringLiteral("4"), day(3, 3), day(3, 5));
    absences.Book(employeeId, 90003, QStringLiteral("8"), day(5, 4), day(5, 22));
    // Hours are passed as text with a decimal comma, as a German user types them. First and last
    // day are the same for an absence of a single day.
    absences.Book(employeeId, 90004, QStringLiteral("2,5"), day(9, 8), day(9, 8));
    absences.Book(employeeId, 90005, QString(), day(10, 23), day(10, 23));
    TUrlaubsverwaltung vacation(data);
    // Last year's account with 12 of 30 days taken: 18 are carried over.
    data.Sql.IBInsert(QStringLiteral("URLAUB"),
                      {QStringLiteral("UR_ID"), 90031, QStringLiteral("MA_ID"), employeeId, QStringLiteral("URLB_JAHR"), year - 1,
                       QStringLiteral("URLB_ANZTAGE"), 30, QStringLiteral("URLB_VORJAHR"), 0, QStringLiteral("URLB_VERFG"), 12,
                       QStringLiteral("URLB_VERFALL"), day(6, 30)},
                      true);
    // Has to follow the insert of last year's row, since the carried-over days come from it: 30
    // days less 12 taken leaves 18.
    vacation.OpenYear(employeeId, year);
    vacation.Mark(employeeId, QStringLiteral("30"), day(2, 16), day(2, 20), TUrlaubsart::Genommen);
    vacation.Mark(employeeId, QStringLiteral("30"), day(7, 20), day(8, 7), TUrlaubsart::Genommen);
    vacation.Mark(employeeId, QStringLiteral("30"), day(12, 28), day(12, 31), TUrlaubsart::Geplant);

    TUeberstunden approvals(data, user);
    approvals.SetEmployee(employeeId);
    // Each tuple holds first day, last day and day of approval. The approval always precedes its
    // period: 25 February for 2 to 27 March, and 28 October for 2 to 30 November.
    for (const auto& [first, last, approved] : {std::tuple{day(3, 2), day(3, 27), day(2, 25)},
                                                std::tuple{day(11, 2), day(11, 30), day(10, 28)}}) {
        // NewEntry returns the row that the two SetDate calls then fill. Each entry is saved
        // before the next one is begun, so the row number is used only within its own pass.
        const int row = approvals.NewEntry(approved);
        approvals.SetDate(row, TUeberstunden::kBegin, first, approved);
        approvals.SetDate(row, TUeberstunden::kEnd, last, approved);
        approvals.Save();
    }
}

// Fills the data first, then opens the four windows one after the other. Each is shown and given
// its employee through the picker before anything is selected or entered, so that the settings
// made here apply to that employee's data and are not replaced by the change of employee.
void saveAbsenceWindows(TData& data, TUserData& user, int employeeId, const QString& folder)
{
    fillAbsences(data, employeeId, user);
    const int year = QDate::currentDate().year();

    TFRmAbwesenheiten absences(data, user);
    absences.show();
    absences.picker()->SelectEmployee(employeeId);
    absences.Refresh();
    // The entry is found by its text, which must match the name inserted by fillAbsences. With an
    // unknown text findText returns -1, and the box would show no entry.
    absences.reasonBox()->setCurrentIndex(absences.reasonBox()->findText(QStringLiteral("Schulung")));
    // 15 to 19 June is free of the absences booked in fillAbsences, so the selection stands out
    // from the coloured days. The vacation planner below likewise selects a free week in October.
    absences.planner()->setSelection(QDate(year, 6, 15), QDate(year, 6, 19));
    save(absences, folder, QStringLiteral("abwesenheiten.png"));
    absences.close();

    TFrmPlanUrlaub vacation(data, user);
    vacation.show();
    vacation.picker()->SelectEmployee(employeeId);
    vacation.Refresh();
    vacation.planner()->setSelection(QDate(year, 10, 5), QDate(year, 10, 9));
    save(vacation, folder, QStringLiteral("urlaub.png"));
    vacation.close();

    TFRmUeberstunden overtime(data, user);
    overtime.show();
    overtime.picker()->SelectEmployee(employeeId);
    save(overtime, folder, QStringLiteral("ueberstunden.png"));
    overtime.close();

    TFrmKontoUmbuch transfers(data, user);
    transfers.show();
    transfers.picker()->SelectEmployee(employeeId);
    // Both account names are those that fillAbsences inserted; renaming an account there requires
    // the same change here.
    transfers.fromBox()->setCurrentIndex(transfers.fromBox()->findText(QStringLiteral("Überstunden")));
    transfers.toBox()->setCurrentIndex(transfers.toBox()->findText(QStringLiteral("Freizeitausgleich")));
    transfers.hoursField()->setText(QStringLiteral("2,5"));
    save(transfers, folder, QStringLiteral("konten-umbuchen.png"));
    transfers.close();
}

// The two export windows on the demo month, and the CSV dialog on a clerk's personnel file.
void saveExchangeWindows(TData& data, const QDate& first, const QDate& last, const QString& folder)
{
    // The demo month evaluated, so that the exports have components to show.
    TZeitmodell model(data.Sql);
    TAbrechenlauf run(data, model);
    // Evaluates the period and commits, before the export windows are created and set to the same
    // dates. Without this step the exports would have no components of the month to list.
    run.RunBatch(0, first, last);
    data.CommitWork(true);
    TfrmExportLohn text(data);
    text.fromField()->setDate(first);
    text.toField()->setDate(last);
    save(text, folder, QStringLiteral("export-lohn.png"));
    text.close();
    TfrmExport2MeboLohn xml(data, QStringLiteral("Export nach Mebo-Lohn/Brisol"));
    xml.fromField()->setDate(first);
    xml.toField()->setDate(last);
    save(xml, folder, QStringLiteral("export-xml.png"));
    xml.close();

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("personal.csv")));
    if (file.open(QIODevice::WriteOnly)) {
        // Written as Latin-1 with semicolons, so umlauts are single bytes. The second person has a
        // quoted address that contains the separator, and the third leaves the last four of the
        // eight columns empty, so the preview shows both cases.
        file.write(QStringLiteral("Nr;Nachname;Vorname;Eintritt;Straße;PLZ;Ort;Urlaub\r\n"
                                  "1201;Müller;Jürgen;01.04.2015;Hauptstraße 5;02826;Görlitz;30\r\n"
                                  "1202;Weiß;Gül;01.01.2020;\"Am Markt 1; Hinterhaus\";02826;Görlitz;28\r\n"
                                  "1203;Groß;Björn;15.08.2022;;;;\r\n")
                       .toLatin1());
        // Closed before the dialog loads it, so that the whole content has reached the disk. The
        // file lives in a temporary folder that lasts until the end of this function.
        file.close();
    }
    TFormCSVImport csv(data.Setup(), QStringLiteral("Import von Personaldaten"), PersonalImportFields(),
                       QStringLiteral("CSV Import Personal"));
    csv.LoadFile(file.fileName());
    csv.firstRowNamesBox()->setChecked(true);
    // The fields are in the order of the CSV columns: Nr goes to PersNr, Nachname to Name, and so
    // on up to Urlaub for Urlaubsanspruch. Changing the header above means changing this list too.
    const QStringList fields{QStringLiteral("PersNr"), QStringLiteral("Name"), QStringLiteral("Vorname"),
                             QStringLiteral("Eintrittsdatum"), QStringLiteral("Strasse"), QStringLiteral("PLZ"),
                             QStringLiteral("Wohnort"), QStringLiteral("Urlaubsanspruch")};
    // MapColumn counts the columns from 1 while the list starts at 0, so index 0 (PersNr) is
    // assigned to column 1.
    for (int c = 0; c < fields.size(); ++c)
        csv.MapColumn(c + 1, fields[c]);
    save(csv, folder, QStringLiteral("csv-import.png"));
    csv.close();
}

// Time accounts and surcharge rules of a small firm: late and night work, Saturdays, early
// starts and weekly overtime.
void addSurchargeRules(TData& data)
{
    TSqlAccess& sql = data.Sql;
    // Reserves one block of keys which the inserts below use up through key++. Three accounts,
    // five rules and three absence kinds take 11 of the 12, so more than one additional row needs
    // a larger block.
    int key = data.NewIds(12);
    const char16_t* accounts[] = {u"Gleitzeit", u"Zuschläge", u"Überstunden"};
    for (int number = 1; number <= 3; ++number)
        sql.IBInsert(QStringLiteral("ZEITKONTEN"), {QStringLiteral("KNTO_ID"), key++, QStringLiteral("KNTO_NR"), number,
                                                    QStringLiteral("KNTO_NAME"), QString::fromUtf16(accounts[number - 1]),
                                                    QStringLiteral("KNTO_SORT"), number});
    // Inserts one surcharge rule. The columns that every rule has are set here, and the conditions
    // of the single rule come in as further pairs of column and value that are appended to the
    // list. The key is captured by reference, so the rules continue the block reserved above.
    auto rule = [&](const char16_t* name, const char* type, double percent, int account, bool always,
                    const QVariantList& more) {
        QVariantList values{QStringLiteral("ZUS_ID"), key++, QStringLiteral("ZUS_NAME"), QString::fromUtf16(name),
                            QStringLiteral("ZUS_TYP"), QString::fromLatin1(type), QStringLiteral("ZUS_PROZ"), percent,
                            QStringLiteral("KTO_NR"), account, QStringLiteral("ZUS_ART"), always ? 1 : 0};
        sql.IBInsert(QStringLiteral("ZUSCHLAG"), values + more);
    };
    rule(u"Spätarbeit", "A", 15, 2, true,
         {QStringLiteral("ZUS_FLAGBEGEND"), 1, QStringLiteral("ZUS_ARZBEG"), QTime(16, 0), QStringLiteral("ZUS_ARZEND"), QTime(20, 0),
          QStringLiteral("ZUS_WOTAG"), 62, QStringLiteral("ZUS_ARBTAG"), 1});
    // The end at 06:00 is earlier than the begin, so this window runs across midnight. It starts
    // at 20:00, exactly where the late work rule above ends, so the two do not overlap.
    rule(u"Nachtarbeit", "A", 25, 2, false,
         {QStringLiteral("ZUS_FLAGBEGEND"), 1, QStringLiteral("ZUS_ARZBEG"), QTime(20, 0), QStringLiteral("ZUS_ARZEND"), QTime(6, 0)});
    rule(u"Frühbeginn", "A", 10, 2, true,
         {QStringLiteral("ZUS_FLAGARBVOR"), 1, QStringLiteral("ZUS_AREVOR"), 0, QStringLiteral("ZUS_ARBVOR"), QTime(7, 45),
          QStringLiteral("ZUS_FLAGDAUER"), 1, QStringLiteral("ZUS_DAUERBEG"), 0, QStringLiteral("ZUS_DAUEREND"), 1});
    rule(u"Samstag", "A", 50, 2, true, {QStringLiteral("ZUS_WOTAG"), 64});
    // The only rule of type W; the others have type A. It also goes to account 3, the overtime
    // account, whereas the others go to account 2 for surcharges.
    rule(u"Mehrarbeit Woche", "W", 25, 3, true,
         {QStringLiteral("ZUS_FLAGDAUER"), 1, QStringLiteral("ZUS_DAUERBEG"), 0, QStringLiteral("ZUS_DAUEREND"), 5});
    const struct { const char16_t* name; double target; int colour; } kinds[] = {
        {u"Krankheit", 1.0, 0x0000FF}, {u"Schulung", 1.0, 0xFF0000}, {u"Arztbesuch", 0.5, 0x00FFFF}};
    // The one factor is written to both the SOLL and the IST column, so a kind counts equally on
    // both sides: Arztbesuch has 0.5 in each, the other two have 1.0.
    for (const auto& k : kinds)
        sql.IBInsert(QStringLiteral("ANWESABW"),
                     {QStringLiteral("ANWABW_ID"), key++, QStringLiteral("ANWABW_TYP"), 0, QStringLiteral("ANWABW_BEZ"),
                      QString::fromUtf16(k.name), QStringLiteral("ANWABW_SOLLFKTR"), k.target, QStringLiteral("ANWABW_ISTFKTR"),
                      k.target, QStringLiteral("KONTO_NR"), 1, QStringLiteral("COLOR"), k.colour});
    data.CommitWork(true);
    data.LoadLookupLists();
}

// The wage-type editor of the first demo wage type with two badges, and the surcharge rules
// with what they would cover for the first demo employee in the demo month.
void saveMasterTableWindows(TData& data, TUserData& user, const DemoSummary& demo, const QString& folder)
{
    // The rules have to exist before the evaluation further down, otherwise the surcharge panel
    // would have nothing from them to show for the employee.
    addSurchargeRules(data);
    TSqlAccess& sql = data.Sql;
    // Takes the lowest key as the first wage type; the empty list means that there is no
    // condition. Both badges below are attached to this wage type, so the editor shows them.
    const int wageType = sql.IB_Read(QStringLiteral("LOHNARTEN"), QStringLiteral("MIN(LA_ID)"), {});
    int badge = data.NewIds(2);
    for (const char* number : {"LA-0815", "LA-0816"})
        sql.IBInsert(QStringLiteral("LA_AUSWEIS"),
                     {QStringLiteral("LAAW_ID"), badge++, QStringLiteral("LAAW_LAID"), wageType, QStringLiteral("LAAW_NR"),
                      QString::fromLatin1(number), QStringLiteral("LAAW_BEGIN"), demo.first, QStringLiteral("LAAW_TERM1"),
                      QStringLiteral("1"), QStringLiteral("LAAW_TERM2"), QStringLiteral("1"), QStringLiteral("LAAW_TERM3"),
                      QStringLiteral("0"), QStringLiteral("LAAW_TERM4"), QStringLiteral("0")});
    data.CommitWork(true);

    TFrmEditStammdaten wageTypes(data, user);
    wageTypes.SetupFor(QLatin1Char('L'));
    save(wageTypes, folder, QStringLiteral("lohnarten.png"));
    TFormLohnArt editor(data);
    // The picture is taken only if the record could be opened. The dialog is then dismissed with
    // reject, so nothing is accepted from it.
    if (editor.Open(wageType))
        save(editor, folder, QStringLiteral("lohnart-bearbeiten.png"));
    editor.reject();
    wageTypes.close();

    TZeitmodell model(data.Sql);
    TAbrechenlauf run(data, model);
    // Evaluates just the one employee whose coverage the panel shows, over the demo month. The
    // model and the run are created after the new rules were committed.
    EvaluateEmployee(data, run, demo.firstEmployeeId, demo.first, demo.last);
    TFrmEditStammdaten surcharges(data, user);
    surcharges.SetupFor(QLatin1Char('U'));
    // The panel beside the list depends on the table that SetupFor chose, so it is checked for its
    // type. If it is another one, the list is still pictured, only without an employee and month
    // chosen.
    if (auto* panel = qobject_cast<TZuschlagAbdeckungPanel*>(surcharges.panel()))
        panel->Choose(demo.firstEmployeeId, demo.first.year(), demo.first.month());
    save(surcharges, folder, QStringLiteral("zuschlaege.png"));
    // Looks up the rule by the name that addSurchargeRules gave it, as its key came from the
    // reserved block and is not known here.
    const int night = sql.IB_Read(QStringLiteral("ZUSCHLAG"), QStringLiteral("ZUS_ID"), {QStringLiteral("ZUS_NAME="), QStringLiteral("Nachtarbeit")});
    TFrmEditZuschlag rule(data);
    if (rule.Open(night))
        save(rule, folder, QStringLiteral("zuschlag-bearbeiten.png"));
    rule.reject();
    surcharges.close();

    TFrmEditStammdaten absences(data, user);
    absences.SetupFor(QLatin1Char('A'));
    save(absences, folder, QStringLiteral("abwesenheitsarten.png"));
    absences.close();
}

} // namespace

// A report preview as the user sees it, and the same report as PDF beside it.
void savePreview(const reports::ReportTemplate& report, const reports::ReportData& values, const QString& folder,
                 const QString& name)
{
    // The preview is sized for the picture only. The PDF is written by the preview itself from the
    // report and not from the grabbed pixels. Both files share the base name and differ in the
    // suffix.
    TReportPreview preview(report, values);
    preview.resize(900, 800);
    save(preview, folder, name + QStringLiteral(".png"));
    preview.saveAsPdf(QDir(folder).filePath(name + QStringLiteral(".pdf")));
}

// The first eight employees evaluated and checked against the Working Hours Act, and the
// printed findings.
void saveWorkingTimeLawTab(TFrmZeitdatenPruefen& checking, const QString& folder)
{
    TQueryGrid* grid = checking.employeeGrid();
    // Selects the first eight rows as whole rows, or fewer if the list is shorter: with five
    // employees it selects five. The old selection is cleared first, because the rows are added
    // one at a time.
    const auto selectFirstRows = [grid] {
        grid->selectionModel()->clearSelection();
        for (int row = 0; row < std::min(8, grid->model()->rowCount()); ++row)
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    grid->selectOnly(0);
    selectFirstRows();
    checking.EvaluateSelection();
    // Selected again after the evaluation, so that the check below works on the same rows even if
    // evaluating changed the selection.
    selectFirstRows();
    checking.tabs()->setCurrentWidget(checking.arbZgTab());
    checking.CheckArbZg();
    save(checking, folder, QStringLiteral("pruefen-arbeitszeitgesetz.png"));
    reports::ReportTemplate report;
    // Without the template the picture of the tab has still been saved; only the printout is left
    // out.
    if (LoadReportFromFolder(TArbZgTab::kReportFile, report))
        savePreview(report, checking.arbZgTab()->ReportData(), folder, QStringLiteral("arbeitszeitgesetz-druck"));
}

// The lists and evaluations around the last day with bookings, with their printouts.
void saveListWindows(TData& data, const QString& folder)
{
    // Today is the fallback. MAX on an empty table yields one row with a null value, which becomes
    // an invalid date, so the check below keeps today in that case too.
    QDate last = QDate::currentDate();
    if (data.Sql.IBSelect(QStringLiteral("SELECT MAX(ZS_BUDATE) FROM ZEITBU")) > 0) {
        const QDate newest = data.Sql.Query().Value(0, 0).toDate();
        if (newest.isValid())
            last = newest;
        data.Sql.IBCloseSelect();
    }
    // The month evaluated for every employee, so that the evaluations have figures.
    const QDate first(last.year(), last.month(), 1);
    // The keys are copied into a list and the select is closed before the evaluation starts,
    // because the model and the run work on the same data.Sql whose result would otherwise still
    // be being read.
    QList<int> ids;
    if (data.Sql.IBSelect(QStringLiteral("SELECT MA_ID FROM MITARBEITER")) > 0) {
        for (const QVariantList& row : data.Sql.Query().Rows())
            ids.append(row.value(0).toInt());
        data.Sql.IBCloseSelect();
    }
    TZeitmodell model(data.Sql);
    TAbrechenlauf run(data, model);
    for (int id : ids) {
        // Covers the whole month, also the days after the last booking: with a last booking on 14
        // June the run goes from 1 to 30 June. For each employee the three steps belong in this
        // order, prepare, evaluate, write. The updates of MIKAL below change existing rows only,
        // so the loop has to come before them.
        run.PrepareRun(id, first, QDate(last.year(), last.month(), last.daysInMonth()));
        run.EvaluateRun();
        run.WriteCalendar();
    }

    // A few planned vacation days and absences in the month, for the lists.
    const QString month = QStringLiteral("MIKAL_DATE BETWEEN '%1' AND '%2'");
    // Marks planned vacation for every employee whose key is divisible by 5, from the 15th to the
    // 21st: 14 and 20 days after the first, and BETWEEN includes both ends.
    data.Sql.IBExec(QStringLiteral("UPDATE MIKAL SET MIKAL_UPLAN = 1 WHERE MOD(MIKAL_MAID, 5) = 0 AND ")
                    + month.arg(first.addDays(14).toString(Qt::ISODate), first.addDays(20).toString(Qt::ISODate)));
    // RDB$DATABASE has exactly one row, so this adds one absence kind or none. It adds none if a
    // kind with ANWABW_TYP 0 is already there, for instance the one inserted by saveBalanceTabs.
    // The update that follows needs at least one such kind.
    data.Sql.IBExec(QStringLiteral("INSERT INTO ANWESABW (ANWABW_ID, KONTO_NR, ANWABW_TYP, ANWABW_BEZ) "
                                   "SELECT GEN_ID(GEN_AUTOLINK, 1), 0, 0, 'Krankheit' FROM RDB$DATABASE "
                                   "WHERE NOT EXISTS (SELECT 1 FROM ANWESABW WHERE ANWABW_TYP = 0)"));
    // Sets the absence from the 4th to the 6th for keys divisible by 7. A key such as 35 is also
    // reached by the vacation update above, but on other days, so the two do not overwrite each
    // other.
    data.Sql.IBExec(QStringLiteral("UPDATE MIKAL SET MIKAL_ABW = (SELECT MIN(ANWABW_ID) FROM ANWESABW WHERE ANWABW_TYP = 0) "
                                   "WHERE MOD(MIKAL_MAID, 7) = 0 AND ")
                    + month.arg(first.addDays(3).toString(Qt::ISODate), first.addDays(5).toString(Qt::ISODate)));
    data.CommitWork(true);

    // One template and one set of values are reused for all the printouts. Each PrepareReport
    // fills them for its own window, and savePreview is called only when it reports success, so
    // contents of an earlier list are not printed under a later name.
    reports::ReportTemplate report;
    reports::ReportData values;

    TFrmAnwesenheit attendance(data);
    attendance.fromEdit()->setDate(last);
    attendance.toEdit()->setDate(last);
    save(attendance, folder, QStringLiteral("anwesenheitsliste.png"));
    if (attendance.PrepareReport(report, values))
        savePreview(report, values, folder, QStringLiteral("anwesenheitsliste-druck"));

    TFRmAbwensenheitsliste absences(data);
    absences.SetPeriod(first, QDate(last.year(), last.month(), last.daysInMonth()));
    save(absences, folder, QStringLiteral("abwesenheitsliste.png"));
    if (absences.PrepareReport(report, values))
        savePreview(report, values, folder, QStringLiteral("abwesenheitsliste-druck"));

    TFrmUrlaubsliste vacation(data);
    // Vacation is listed over the whole calendar year, unlike the absences above, which cover the
    // month, and the attendance list, which covers only the last day.
    vacation.SetPeriod(QDate(last.year(), 1, 1), QDate(last.year(), 12, 31));
    save(vacation, folder, QStringLiteral("urlaubsliste.png"));
    if (vacation.PrepareReport(report, values))
        savePreview(report, values, folder, QStringLiteral("urlaubsliste-druck"));

    TFrmDruckMitarb employees(data);
    save(employees, folder, QStringLiteral("mitarbeiterliste.png"));
    if (employees.PrepareReport(report, values, true))
        savePreview(report, values, folder, QStringLiteral("mitarbeiterliste-druck"));

    TFRmZeitraumabrechnung period(data);
    period.SetPeriod(first, last);
    period.Run();
    save(period, folder, QStringLiteral("zeitraumabrechnung.png"));
    if (period.PrepareReport(report, values))
        savePreview(report, values, folder, QStringLiteral("zeitraumabrechnung-druck"));

    TFRmLohnabrechnung wage(data);
    // The index of the month box starts at 0, so June, month 6, is entry 5. The year is chosen by
    // its text instead.
    wage.monthBox()->setCurrentIndex(last.month() - 1);
    wage.yearBox()->setCurrentText(QString::number(last.year()));
    // The evaluation has to run before the picture and the report, since both show its result.
    wage.Run();
    save(wage, folder, QStringLiteral("lohnabrechnung.png"));
    if (wage.PrepareReport(report, values))
        savePreview(report, values, folder, QStringLiteral("lohnabrechnung-druck"));
}

// The presence board at 12:15 of the last day with bookings, when some are on their break:
// its window grouped by group, its printout and the panel of the main window by cost centre.
void savePresenceBoard(TData& data, TFrmMain& main, const QString& folder)
{
    QDate last = QDate::currentDate();
    if (data.Sql.IBSelect(QStringLiteral("SELECT MAX(ZS_BUDATE) FROM ZEITBU")) > 0) {
        const QDate newest = data.Sql.Query().Value(0, 0).toDate();
        if (newest.isValid())
            last = newest;
        data.Sql.IBCloseSelect();
    }
    // The boards are given a function as their clock, so the picture does not depend on the time
    // at which the program runs. The date is captured by value, because the panel in the main
    // window lives on after this function has returned.
    const auto noon = [last] { return QDateTime(last, QTime(12, 15)); };
    TFrmAnwesenheitJetzt board(data);
    board.board()->SetClock(noon);
    save(board, folder, QStringLiteral("anwesenheit-jetzt.png"));
    reports::ReportTemplate report;
    reports::ReportData values;
    if (board.PrepareReport(report, values))
        savePreview(report, values, folder, QStringLiteral("anwesenheit-jetzt-druck"));
    board.close();

    main.ShowPresencePanel(true);
    // The panel is switched on first and then searched for its board view. Clock and grouping are
    // set before Refresh, so that the picture shows both changes.
    if (auto* panel = main.presencePanel()->findChild<TPresenceBoardView*>()) {
        panel->SetClock(noon);
        panel->SetGrouping(reports::TPresenceGrouping::CostCentre);
        panel->Refresh();
    }
    main.resize(1400, 620);
    save(main, folder, QStringLiteral("hauptfenster-anwesenheit.png"));
    // Hidden again, because the main window belongs to main and stays in use after this function.
    main.ShowPresencePanel(false);
}

// The backup window with its proposal, the progress of a backup as it runs, and the restore
// window after a refused file with its log.
void saveBackupWindows(TData& data, const QString& folder)
{
    TFormBackup backup(data);
    save(backup, folder, QStringLiteral("datensicherung.png"));
    // No backup runs for this picture: caption, text and position are set by hand, so the bar
    // stands at 42 of 100 every time.
    TFormProgressBar progress;
    progress.setCaption(QStringLiteral("Datensicherung"));
    progress.setLabel(QStringLiteral("Die Datenbank wird gesichert ..."));
    progress.setMaximum(100);
    progress.setPosition(42);
    save(progress, folder, QStringLiteral("datensicherung-fortschritt.png"));

    // A text file that is not a backup, written to the output folder so that the restore has
    // something to refuse. It is deleted below and does not remain among the pictures.
    const QString junk = QDir(folder).filePath(QStringLiteral("keine-sicherung.bak"));
    QFile file(junk);
    if (file.open(QIODevice::WriteOnly))
        file.write("keine Datensicherung");
    file.close();
    TFormRestore restore(data);
    restore.fileNameField()->setText(junk);
    ScriptedMessages answers;   // the refusal is shown in the log instead of a box
    // click() runs the connected handler before it returns. The log is therefore written when the
    // file is removed and the picture is taken, and the object that answers the messages has to
    // exist before this call.
    restore.okButton()->click();
    QFile::remove(junk);
    save(restore, folder, QStringLiteral("datenruecksicherung.png"));
}

// Shows a base window and waits until its first paint gave it the look.
void saveStyled(QWidget& window, TFormBehaviour& behaviour, const QString& folder, const QString& name)
{
    window.show();
    QElapsedTimer waited;
    waited.start();
    // Handles events in slices of up to 20 ms until the first paint is reported, but for no longer
    // than two seconds. After that the window is pictured as it is, so a window that never reports
    // its paint cannot hang the program.
    while (!behaviour.firstPaintDone() && waited.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    save(window, folder, name);
}

// The look editor with the maker's standard preset, and two ordinary windows in that look.
// Last of all, so that the other pictures show the windows as they are without a look.
void saveDesignWindows(TData& data, int employeeId, const QString& folder)
{
    TFormDesign design(data.Setup());
    design.SetLook(TDesignLook::StandardPreset());
    // The hook makes windows created afterwards take the look of this editor, so the preset is set
    // and the hook installed before the first styled picture.
    design.InstallLookHook();
    saveStyled(design, design.behaviour(), folder, QStringLiteral("design.png"));
    // The context menu of the caption fields, with the border of the preset checked.
    for (QObject* owner : design.command(QStringLiteral("actCaptionBorder2"))->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner)) {
            // popup returns at once, while exec would block until the menu is closed and the
            // picture could not be taken.
            menu->popup(design.mapToGlobal(QPoint(120, 90)));
            save(*menu, folder, QStringLiteral("design-kontextmenue.png"));
            menu->hide();
        }
    TFrmBasisWerte basis(data);
    saveStyled(basis, basis.behaviour(), folder, QStringLiteral("design-basiswerte.png"));
    basis.hide();
    // Switches to the second preset while the hook stays installed. The employee window is created
    // only after this, so it appears in the new look and the base values window in the first one.
    design.SetLook(TDesignLook::MeboLohnPreset());
    TFrmEditMitarb employee(data);
    employee.LoadEmployee(employeeId);
    saveStyled(employee, employee.behaviour(), folder, QStringLiteral("design-mitarbeiter.png"));
    employee.close();
    // The hook is set on the class and not on a single window. It is cleared here, before the
    // local editor whose look it hands out is destroyed.
    TFormBehaviour::setLookHook({});
}

// Employee 1003 with a week of vacation booked in the absence window: the year overview and
// the calendar of the checking screen show the balance that the wage evaluation shows.
void saveBalanceTabs(TData& data, TFrmZeitdatenPruefen& checking, const DemoSummary& demo, const QString& folder)
{
    TSqlAccess& sql = data.Sql;
    const int employee = sql.IB_Read(QStringLiteral("MITARBEITER"), QStringLiteral("MA_ID"), {QStringLiteral("MA_NR="), 1003});
    // This adds an absence kind of the vacation class to the demo data, because the booking below
    // needs its key.
    const int vacationKind = data.NewIds(1);
    sql.IBInsert(QStringLiteral("ANWESABW"),
                 {QStringLiteral("ANWABW_ID"), vacationKind, QStringLiteral("ANWABW_TYP"), 0, QStringLiteral("ANWABW_BEZ"),
                  QStringLiteral("Urlaub"), QStringLiteral("ANWABW_VRMODE"), static_cast<int>(TAbwesenheitsklasse::Urlaub),
                  QStringLiteral("KONTO_NR"), 0, QStringLiteral("COLOR"), 0x00FF00});
    // Finds the first Monday at least a week after the start of the demo month. If the 1st is a
    // Wednesday, the search begins on Wednesday the 8th and ends on Monday the 13th, with Friday
    // the 17th. Starting from the 1st, the Monday falls between the 8th and the 14th, so the week
    // stays within the month.
    QDate monday = demo.first.addDays(7);
    while (monday.dayOfWeek() != Qt::Monday)
        monday = monday.addDays(1);
    const QDate friday = monday.addDays(4);
    // The generated swipes of that week are removed first, so that the employee does not have
    // working time on the vacation days. The three values fill the placeholders in their order.
    // The deletion is committed before the absence is booked.
    sql.IBExec(QStringLiteral("DELETE FROM ZEITBU WHERE ZS_MAID = ? AND ZS_BUDATE BETWEEN ? AND ?"), {employee, monday, friday});
    data.CommitWork(true);
    TAbwesenheiten(data).Book(employee, vacationKind, QString(), monday, friday);
    // If the employee is not in the list, neither picture is written and the window keeps its
    // previous employee.
    if (!checking.SelectEmployee(employee))
        return;
    // Evaluated again after the booking, so that the balances on both tabs include the vacation
    // week.
    checking.EvaluateSelection();
    checking.tabs()->setCurrentIndex(2);
    save(checking, folder, QStringLiteral("pruefen-jahresuebersicht.png"));
    checking.tabs()->setCurrentIndex(1);
    save(checking, folder, QStringLiteral("pruefen-kalender.png"));
}

// Prepares an isolated program folder and database, then saves the windows in a fixed order.
// Several steps add rows to the shared database, so moving one changes what later pictures show.
// The exit code is 2 for a missing folder argument, 1 if the database cannot be set up, and
// otherwise 0.
int main(int argc, char* argv[])
{
    // Must be set before QApplication is created, which reads it to choose the platform. A value
    // given by the caller is kept, so the windows can also be shown on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    UseGermanLocale();
    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tallwerk"));
    if (argc < 2) {
        QTextStream(stderr) << "Aufruf: tallwerk-screenshots <Ordner> [Mitarbeiter]" << Qt::endl;
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // Declared before the data module, so it is destroyed after it: the database is closed before
    // its folder is removed. User settings are directed into the same folder, so the run does not
    // use those of the person starting it.
    QTemporaryDir home;
    qputenv("TALLWERK_USER_CONFIG", QDir(home.path()).filePath(QStringLiteral("user")).toLocal8Bit());
    // The program folder with its delivered report templates and help pages, as at a start.
    qputenv("TALLWERK_HOME", home.path().toLocal8Bit());
    EnsureDeliveredFiles(home.path());

    TData data(home.path());
    if (!data.DataModuleCreate())
        return 1;
    DemoOptions options;
    // Without a second argument there are 40 employees. Text that is not a number becomes 0, which
    // is why the windows that need a first employee check the row count further down.
    options.employees = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 40;
    const DemoSummary demo = GenerateDemoData(data, options);
    data.LoadLookupLists();  // as the start of the program does
    TUserData current;
    TUserRecord admin;
    admin.name = QStringLiteral("Verwalter");
    admin.fullName = QStringLiteral("Petra Größer");
    admin.description = QStringLiteral("Lohnbüro");
    CreateUser(data, admin, QStringLiteral("geheim"), current);

    TFrmMain main(data);
    // Hands the user created above to the main window without going through the login. Status bar
    // and rights are brought up to date afterwards, since both depend on this user.
    main.currentUser().Assign(current.Id(), current.Name(), current.Access(), true);
    main.UpdateStatusBar();
    main.ApplyRights();
    QElapsedTimer timer;
    timer.start();
    main.ShowEmployeeList(true);
    QTextStream(stdout) << "Mitarbeiterliste mit " << main.employeeModel().rowCount() << " Zeilen in "
                        << timer.elapsed() << " ms" << Qt::endl;
    save(main, folder, QStringLiteral("hauptfenster.png"));

    TFormAccess login(data, current);
    save(login, folder, QStringLiteral("anmeldung.png"));

    TFrmFeiertage holidays(data, main.currentUser());
    save(holidays, folder, QStringLiteral("feiertage.png"));

    TFrmHandbuchung booking(data);
    save(booking, folder, QStringLiteral("handbuchung.png"));

    // Checked, so that the employees with implausible days are red; the first of them
    // evaluated, so that its components and day timeline are filled, just above its first
    // faulty booking (so that this one shows red, not highlighted).
    TFrmZeitdatenPruefen checking(data, main.currentUser());
    checking.show();
    checking.CheckAll();
    const TQueryModel& listed = *checking.employeeGrid()->queryModel();
    // findRow gives a negative number if no employee has the mark; the evaluation is then skipped
    // and the window is pictured after the check alone.
    const int faulty = listed.findRow(QStringLiteral("MA_FEHLER"), 1);
    if (faulty >= 0 && checking.SelectEmployee(listed.value(faulty, QStringLiteral("MA_ID")).toInt()))
        checking.EvaluateSelection();
    const TQueryModel& raw = *checking.bookingGrid()->queryModel();
    for (int row = 0; row < raw.rowCount(); ++row)
        if (raw.value(row, QStringLiteral("ZS_STAT")).toInt() > 0) {
            // Selects the row above the faulty one: a fault in row 5 selects row 4. If the first
            // row is faulty, max keeps the index at 0 and that row itself is selected.
            checking.bookingGrid()->selectOnly(std::max(row - 1, 0));
            break;
        }
    save(checking, folder, QStringLiteral("pruefen.png"));
    // The day timeline is addressed as the last tab, so a tab added behind it would be pictured
    // under this name instead.
    checking.tabs()->setCurrentIndex(checking.tabs()->count() - 1);
    save(checking, folder, QStringLiteral("pruefen-tagesverlauf.png"));
    saveBalanceTabs(data, checking, demo, folder);

    // Read after saveBalanceTabs, which moves the window to another employee when it finds him.
    // The booking, number and name for the dialog all come from the grids as they stand now, so
    // they belong together.
    const int bookingKey = checking.bookingGrid()->currentValue(QStringLiteral("ZS_ID")).toInt();
    TFrmEditZeitscheibe editDialog(data);
    editDialog.EditBooking(bookingKey, checking.employeeGrid()->currentValue(QStringLiteral("MA_NR")).toString(), true,
                           checking.CurrentEmployeeId(), checking.employeeGrid()->currentValue(QStringLiteral("NAME")).toString());
    save(editDialog, folder, QStringLiteral("buchung-bearbeiten.png"));
    editDialog.hide();

    reports::ReportTemplate calendar;
    // The template comes from the files delivered into the program folder at the start. If it
    // cannot be loaded, the preview, the PDF, the designer and the comparison are all left out.
    if (LoadReportFromFolder(QStringLiteral("Mitarbeiterkalender.fr3"), calendar)) {
        TReportPreview preview(calendar, checking.CalendarReportData());
        preview.resize(900, 800);
        save(preview, folder, QStringLiteral("mitarbeiterkalender.png"));
        const QString pdf = QDir(folder).filePath(QStringLiteral("mitarbeiterkalender.pdf"));
        if (preview.saveAsPdf(pdf))
            QTextStream(stdout) << pdf << Qt::endl;
        TReportDesigner designer(calendar, checking.CalendarReportData());
        designer.resize(1280, 820);
        save(designer, folder, QStringLiteral("report-designer.png"));
        // A copy that differs only in build and author, so that the comparison window has a few
        // differences to show.
        reports::ReportTemplate newer = calendar;
        newer.options.versionBuild = QStringLiteral("7");
        newer.options.author = QStringLiteral("Tallwerk Vertrieb");
        TdlgReportCompare compare(reports::TRepVer::FromTemplate(calendar, QStringLiteral("Mitarbeiterkalender")),
                                  reports::TRepVer::FromTemplate(newer, QStringLiteral("Mitarbeiterkalender")));
        save(compare, folder, QStringLiteral("report-vergleich.png"));
    }
    saveWorkingTimeLawTab(checking, folder);
    checking.close();

    saveListWindows(data, folder);
    savePresenceBoard(data, main, folder);
    saveTerminalWindows(data, folder);

    TFrmZeitabrechnung evaluation(data);
    save(evaluation, folder, QStringLiteral("zeitabrechnung.png"));

    saveTimeModelWindows(data, main.currentUser(), folder);
    if (main.employeeModel().rowCount() > 0)
        saveEmployeeWindows(data, main.employeeModel().value(0, QStringLiteral("MA_ID")).toInt(), folder);
    saveAbsenceWindows(data, main.currentUser(), demo.firstEmployeeId, folder);
    saveExchangeWindows(data, demo.first, demo.last, folder);
    saveMasterTableWindows(data, main.currentUser(), demo, folder);

    saveBackupWindows(data, folder);

    TDBPathEditForm database(data, QStringLiteral("Tallwerk. Datenbank"));
    // Sample text for the picture. The form is not confirmed, so the open database stays the one
    // in the temporary folder.
    database.setPath(QStringLiteral("localhost:/srv/tallwerk/ZeitDat.GDB"));
    save(database, folder, QStringLiteral("datenbank.png"));
    if (main.employeeModel().rowCount() > 0)
        saveDesignWindows(data, main.employeeModel().value(0, QStringLiteral("MA_ID")).toInt(), folder);
    return 0;
}
