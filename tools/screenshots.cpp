// Renders the main windows of the program with demo data into PNG files, so that anyone can
// look at them without clicking through the program:
//
//   tallwerk-screenshots <folder> [employees]
//
// Runs on the offscreen platform (no display needed). The windows are the real ones, on a
// fresh database in a temporary program folder filled by the demo data generator.

#include "database/data.h"
#include "database/deliveredfiles.h"
#include "shell/useradmin.h"
#include "database/userdata.h"
#include "shell/ui/dbpatheditform.h"
#include "shell/ui/formaccess.h"
#include "shell/ui/frmmain.h"
#include "widgets/querygrid.h"
#include "engine/abrechenlauf.h"
#include "engine/zeitmodell.h"
#include "engine/ui/frmfeiertage.h"
#include "engine/ui/frmhandbuchung.h"
#include "engine/ui/frmeditzeitscheibe.h"
#include "engine/ui/frmzeitabrechnung.h"
#include "engine/ui/frmzeitdatenpruefen.h"
#include "masterdata/ui/frmeditmitarb.h"
#include "masterdata/ui/frmeditstammdaten.h"
#include "masterdata/ui/frmzeitmodell.h"
#include "widgets/datetimefield.h"
#include "widgets/framemitarbeiter.h"
#include "reports/ui/frmanwesenheit.h"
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
#include "widgets/kindbutton.h"
#include "widgets/viewwork.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QDir>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>

namespace {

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
    CptSetRoot(root);
    CptTerminal terminal(root, 1, 1);
    terminal.Configure([](CptTerminalConfig& c) {
        c.configName = "ZK100";
        c.hardware = 0x2a;
        c.versionMajor = 3;
        c.versionMinor = 2;
    });
    const TTermEncode encode(QStringLiteral("ZK100"));
    const QDate today = QDate::currentDate();
    auto swipe = [&](int number, int kind, int hour, int minute) {
        int kindByte = 0;
        QByteArray text;
        const TTermBooking booking{number, kind, tv::fromDateAndTime(today, QTime(hour, minute)), 0, {}, {}, {}};
        if (encode.Encode(booking, kindByte, text))
            cpt_load(1, 1, 2, text.constData(), kindByte);
    };
    for (int number = 1001; number <= 1006; ++number)
        swipe(number, termkind::Kommt, 6, 50 + number % 10);
    swipe(4711, termkind::Kommt, 7, 2);
}

// The terminal window after a synchronisation, its log in its colours, and its settings.
void saveTerminalWindows(TData& data, const QString& folder)
{
    QTemporaryDir root;
    fillTerminal(root.path());
    TCPTTerminal window(data);
    window.show();
    window.RefreshInfo(true);
    window.terminalNumberSpin()->setValue(1);
    window.SaveSlot();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The log window runs the synchronisation modally; it is pictured once finished.
        auto* log = qobject_cast<TViewWork*>(QApplication::activeModalWidget());
        if (!log || log->button()->kind() != TButtonKind::btnSchliessen)
            return;
        watch.stop();
        log->resize(640, 520);
        QApplication::processEvents();
        save(*log, folder, QStringLiteral("terminal-abgleich.png"));
        log->close();
    });
    watch.start(50);
    window.StartSync();
    save(window, folder, QStringLiteral("terminal.png"));
    TdlgCPTSetup settings(data.Setup(), 1, 1, 1);
    save(settings, folder, QStringLiteral("terminal-einstellungen.png"));
    window.close();
}

int modelId(TData& data, const QString& name)
{
    return data.Sql.IB_Read(QStringLiteral("WOCHENMOD"), QStringLiteral("WMOD_ID"), {QStringLiteral("WMOD_NAME="), name});
}

// The list of the time models and the editor on "Normal" (week page) and on "Schicht"
// (its day models, the second shift).
void saveTimeModelWindows(TData& data, TUserData& current, const QString& folder)
{
    TFrmEditStammdaten list(data, current);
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
    shift.selectShift(shift.model().HighestShift());
    save(shift, folder, QStringLiteral("zeitmodell-schicht-tage.png"));
    shift.close();
}

// The employee window on the first employee of the list, every page, and the picker filtered.
void saveEmployeeWindows(TData& data, int employeeId, const QString& folder)
{
    TFrmEditMitarb employee(data);
    employee.LoadEmployee(employeeId);
    for (int page = 0; page < employee.pages()->count(); ++page) {
        employee.pages()->setCurrentIndex(page);
        save(employee, folder, QStringLiteral("mitarbeiter-%1.png").arg(page + 1));
    }
    employee.close();

    TFrameMitarbeiter picker(data);
    picker.Init();
    picker.resize(420, 360);
    picker.nameField()->setText(QStringLiteral("m"));
    save(picker, folder, QStringLiteral("mitarbeiterauswahl.png"));
}

} // namespace

// A report preview as the user sees it, and the same report as PDF beside it.
void savePreview(const reports::ReportTemplate& report, const reports::ReportData& values, const QString& folder,
                 const QString& name)
{
    TReportPreview preview(report, values);
    preview.resize(900, 800);
    save(preview, folder, name + QStringLiteral(".png"));
    preview.saveAsPdf(QDir(folder).filePath(name + QStringLiteral(".pdf")));
}

// The lists and evaluations around the last day with bookings, with their printouts.
void saveListWindows(TData& data, const QString& folder)
{
    QDate last = QDate::currentDate();
    if (data.Sql.IBSelect(QStringLiteral("SELECT MAX(ZS_BUDATE) FROM ZEITBU")) > 0) {
        const QDate newest = data.Sql.Query().Value(0, 0).toDate();
        if (newest.isValid())
            last = newest;
        data.Sql.IBCloseSelect();
    }
    // The month evaluated for every employee, so that the evaluations have figures.
    const QDate first(last.year(), last.month(), 1);
    QList<int> ids;
    if (data.Sql.IBSelect(QStringLiteral("SELECT MA_ID FROM MITARBEITER")) > 0) {
        for (const QVariantList& row : data.Sql.Query().Rows())
            ids.append(row.value(0).toInt());
        data.Sql.IBCloseSelect();
    }
    TZeitmodell model(data.Sql);
    TAbrechenlauf run(data, model);
    for (int id : ids) {
        run.PrepareRun(id, first, QDate(last.year(), last.month(), last.daysInMonth()));
        run.EvaluateRun();
        run.WriteCalendar();
    }

    // A few planned vacation days and absences in the month, for the lists.
    const QString month = QStringLiteral("MIKAL_DATE BETWEEN '%1' AND '%2'");
    data.Sql.IBExec(QStringLiteral("UPDATE MIKAL SET MIKAL_UPLAN = 1 WHERE MOD(MIKAL_MAID, 5) = 0 AND ")
                    + month.arg(first.addDays(14).toString(Qt::ISODate), first.addDays(20).toString(Qt::ISODate)));
    data.Sql.IBExec(QStringLiteral("INSERT INTO ANWESABW (ANWABW_ID, KONTO_NR, ANWABW_TYP, ANWABW_BEZ) "
                                   "SELECT GEN_ID(GEN_AUTOLINK, 1), 0, 0, 'Krankheit' FROM RDB$DATABASE "
                                   "WHERE NOT EXISTS (SELECT 1 FROM ANWESABW WHERE ANWABW_TYP = 0)"));
    data.Sql.IBExec(QStringLiteral("UPDATE MIKAL SET MIKAL_ABW = (SELECT MIN(ANWABW_ID) FROM ANWESABW WHERE ANWABW_TYP = 0) "
                                   "WHERE MOD(MIKAL_MAID, 7) = 0 AND ")
                    + month.arg(first.addDays(3).toString(Qt::ISODate), first.addDays(5).toString(Qt::ISODate)));
    data.CommitWork(true);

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
    wage.monthBox()->setCurrentIndex(last.month() - 1);
    wage.yearBox()->setCurrentText(QString::number(last.year()));
    wage.Run();
    save(wage, folder, QStringLiteral("lohnabrechnung.png"));
    if (wage.PrepareReport(report, values))
        savePreview(report, values, folder, QStringLiteral("lohnabrechnung-druck"));
}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tallwerk"));
    if (argc < 2) {
        QTextStream(stderr) << "Aufruf: tallwerk-screenshots <Ordner> [Mitarbeiter]" << Qt::endl;
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QTemporaryDir home;
    qputenv("TALLWERK_USER_CONFIG", QDir(home.path()).filePath(QStringLiteral("user")).toLocal8Bit());
    // The program folder with its delivered report templates and help pages, as at a start.
    qputenv("TALLWERK_HOME", home.path().toLocal8Bit());
    EnsureDeliveredFiles(home.path());

    TData data(home.path());
    if (!data.DataModuleCreate())
        return 1;
    DemoOptions options;
    options.employees = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 40;
    GenerateDemoData(data, options);
    data.LoadLookupLists();  // as the start of the program does
    TUserData current;
    TUserRecord admin;
    admin.name = QStringLiteral("Verwalter");
    admin.fullName = QStringLiteral("Petra Größer");
    admin.description = QStringLiteral("Lohnbüro");
    CreateUser(data, admin, QStringLiteral("geheim"), current);

    TFrmMain main(data);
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
    const int faulty = listed.findRow(QStringLiteral("MA_FEHLER"), 1);
    if (faulty >= 0 && checking.SelectEmployee(listed.value(faulty, QStringLiteral("MA_ID")).toInt()))
        checking.EvaluateSelection();
    const TQueryModel& raw = *checking.bookingGrid()->queryModel();
    for (int row = 0; row < raw.rowCount(); ++row)
        if (raw.value(row, QStringLiteral("ZS_STAT")).toInt() > 0) {
            checking.bookingGrid()->selectOnly(std::max(row - 1, 0));
            break;
        }
    save(checking, folder, QStringLiteral("pruefen.png"));
    checking.tabs()->setCurrentIndex(checking.tabs()->count() - 1);
    save(checking, folder, QStringLiteral("pruefen-tagesverlauf.png"));

    const int bookingKey = checking.bookingGrid()->currentValue(QStringLiteral("ZS_ID")).toInt();
    TFrmEditZeitscheibe editDialog(data);
    editDialog.EditBooking(bookingKey, checking.employeeGrid()->currentValue(QStringLiteral("MA_NR")).toString(), true,
                           checking.CurrentEmployeeId(), checking.employeeGrid()->currentValue(QStringLiteral("NAME")).toString());
    save(editDialog, folder, QStringLiteral("buchung-bearbeiten.png"));
    editDialog.hide();

    reports::ReportTemplate calendar;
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
        reports::ReportTemplate newer = calendar;
        newer.options.versionBuild = QStringLiteral("7");
        newer.options.author = QStringLiteral("Tallwerk Vertrieb");
        TdlgReportCompare compare(reports::TRepVer::FromTemplate(calendar, QStringLiteral("Mitarbeiterkalender")),
                                  reports::TRepVer::FromTemplate(newer, QStringLiteral("Mitarbeiterkalender")));
        save(compare, folder, QStringLiteral("report-vergleich.png"));
    }
    checking.close();

    saveListWindows(data, folder);
    saveTerminalWindows(data, folder);

    TFrmZeitabrechnung evaluation(data);
    save(evaluation, folder, QStringLiteral("zeitabrechnung.png"));

    saveTimeModelWindows(data, main.currentUser(), folder);
    if (main.employeeModel().rowCount() > 0)
        saveEmployeeWindows(data, main.employeeModel().value(0, QStringLiteral("MA_ID")).toInt(), folder);

    TDBPathEditForm database(data, QStringLiteral("Tallwerk. Datenbank"));
    database.setPath(QStringLiteral("localhost:/srv/tallwerk/ZeitDat.GDB"));
    save(database, folder, QStringLiteral("datenbank.png"));
    return 0;
}
