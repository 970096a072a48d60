// The report designer: the band tree, the property fields, the live preview, the band and
// text actions, "Übernehmen"/"Abbrechen" and the actions it must not offer.
#include "database/messages.h"
#include "reports/engine/reportrenderer.h"
#include "reports/store/reportstore.h"
#include "reports/ui/reportdesigner.h"
#include "tests/support/reportbuilders.h"
#include "tests/support/whenshown.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace reports;
using testing_support::whenShown;

namespace {

// The tests drive a designer through its tree, property fields, actions and buttons, then check
// the edited template, the tree labels and the preview image. smallTemplate and sampleData are the
// usual starting point, and bandItem(b) or bandItem(b, o) addresses a band or one of its texts by
// zero-based index. A test makes a node current, looks up a property field by object name and sets
// it, and the designer writes the value into its own template, read back through edited(). The
// fixture supplies prepared message box answers and temporary directories. Where the dialog is run
// through Design or DesignReport, whenShown has to register its callback first, because the call
// returns only after the dialog has been closed.
QString s(const char* text) { return QString::fromUtf8(text); }

// Comparing as std::string lets gtest print readable UTF-8 on a mismatch and allows plain literals
// as the expected value.
std::string str(const QString& text) { return text.toStdString(); }

TextObject text(const char* content, double left, double width, const char* style)
{
    return testing_support::reportText(content, left, width, style);
}

// Page header, group header, master data over "MA" and a summary.
ReportTemplate smallTemplate()
{
    // The tests below rely on the band order: 0 page header, 1 group header, 2 master data, 3
    // summary. With the four sample rows in two departments the bands take 10 + 2 × 6 + 4 × 5 + 6
    // = 48 mm, so the sample fits on one page.
    ReportTemplate t;
    t.options.name = s("Anwesenheit");
    t.options.author = s("Tallwerk");
    t.styles = testing_support::headingAndDataStyles();
    Band pageHeader;
    pageHeader.kind = BandKind::PageHeader;
    pageHeader.height = 10;
    pageHeader.objects = {text("Anwesenheitsliste", 0, 120, "Überschrift")};
    Band group;
    group.kind = BandKind::GroupHeader;
    group.height = 6;
    group.condition = s("MA.\"ABT\"");
    group.objects = {text("Abteilung [MA.\"ABT\"]", 0, 100, "Überschrift")};
    Band master;
    master.kind = BandKind::MasterData;
    master.height = 5;
    master.dataset = s("MA");
    master.objects = {text("[MA.\"NR\"]", 0, 20, "Daten"), text("[MA.\"NAME\"]", 25, 100, "Daten")};
    Band summary;
    summary.kind = BandKind::Summary;
    summary.height = 6;
    summary.objects = {text("Ende der Liste", 0, 60, "Daten")};
    t.bands = {pageHeader, group, master, summary};
    return t;
}

// Rows 1 and 2 belong to "Lager" and all later ones to "Büro", so equal departments are adjacent
// and the group header prints twice for the default four rows. A larger count only lengthens the
// second group, which is how the page chooser test gets several pages.
ReportData sampleData(int rows = 4)
{
    ReportData d;
    QList<ReportData::Row> list;
    for (int i = 1; i <= rows; ++i)
        list.append({{s("NR"), i}, {s("NAME"), s("Mitarbeiter %1").arg(i)}, {s("ABT"), i <= 2 ? s("Lager") : s("Büro")}});
    d.setDataset(s("MA"), list);
    return d;
}

// Reads the top level only: report, page, then one item per band, so a template with n bands gives
// n + 2 labels. Texts are children of their band and do not appear here.
QStringList topLabels(const TReportDesigner& designer)
{
    QStringList labels;
    for (int i = 0; i < designer.tree()->topLevelItemCount(); ++i)
        labels << designer.tree()->topLevelItem(i)->text(0);
    return labels;
}

// Looks the action up by object name, not by caption, so the names in the tables below have to
// match the ones the designer sets. An unknown name gives a null pointer.
QAction* action(TReportDesigner& designer, const char* name)
{
    return designer.findChild<QAction*>(s(name));
}

// The cast gives null both when the designer has no such field and when the field is a different
// kind of widget. T must therefore match the widget the designer uses, such as QLineEdit for
// "edText" or QDoubleSpinBox for "sbBandHoehe".
template <class T>
T* field(TReportDesigner& designer, const char* name)
{
    return qobject_cast<T*>(designer.propertyField(s(name)));
}

// Renders the template afresh instead of asking the designer, so a test can check what an edit
// means for the printed text independently of the preview image. value(0) gives an empty list if
// there is no first page.
QStringList firstPageTexts(const ReportTemplate& t, const ReportData& data)
{
    return ReportRenderer(t, data).pageTexts().value(0);
}

// gtest creates a new fixture object for each test, so directories, message script and sample data
// are never shared between tests.
class ReportDesigner : public ::testing::Test
{
protected:
    // Both variables have to be set before a test body constructs a designer. A failed assertion
    // here makes gtest skip the body, so no test runs with paths of an invalid temporary
    // directory.
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid() && m_home.isValid());
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        qputenv("TALLWERK_HOME", QFile::encodeName(m_home.path()));
    }
    // Runs before the members are destroyed, so the variables are gone before the directories they
    // name are deleted.
    void TearDown() override
    {
        qunsetenv("TALLWERK_USER_CONFIG");
        qunsetenv("TALLWERK_HOME");
    }

    // Holds the answers given to message boxes and records the texts shown. A test queues its
    // answer before the click that raises the question, and texts() proves whether anything was
    // asked at all.
    ScriptedMessages messages;
    // As a member it outlives every designer that a test body creates from it.
    ReportData sample = sampleData();

private:
    QTemporaryDir m_config;
    QTemporaryDir m_home;
};

// ---- tree ----

TEST_F(ReportDesigner, TreeListsReportPageAndBandsWithTheirTexts)
{
    TReportDesigner designer(smallTemplate(), sample);
    EXPECT_EQ(str(designer.windowTitle()), "Report-Designer - Anwesenheit");
    // Group header and master data carry their condition or dataset behind a colon, while the
    // other bands show only the caption of their kind.
    EXPECT_EQ(str(topLabels(designer).join(s("|"))),
              "Bericht|Seite|Seitenkopf|Gruppenkopf: MA.\"ABT\"|Stammdaten: MA|Zusammenfassung");
    QTreeWidgetItem* master = designer.bandItem(2);
    ASSERT_EQ(master->childCount(), 2);
    EXPECT_EQ(str(master->child(0)->text(0)), "[MA.\"NR\"]");
    EXPECT_EQ(str(master->child(1)->text(0)), "[MA.\"NAME\"]");
    EXPECT_EQ(designer.bandItem(0)->childCount(), 1);
    EXPECT_EQ(designer.reportItem()->childCount(), 0);
}

// The caption function is static, so no designer is needed. DetailData is missing from this table;
// its caption is checked where a band of that kind is added.
TEST_F(ReportDesigner, BandKindsHaveGermanNames)
{
    const std::pair<BandKind, const char*> cases[] = {
        {BandKind::ReportTitle, "Berichtstitel"}, {BandKind::PageHeader, "Seitenkopf"},
        {BandKind::GroupHeader, "Gruppenkopf"},   {BandKind::MasterData, "Stammdaten"},
        {BandKind::GroupFooter, "Gruppenfuß"},    {BandKind::Summary, "Zusammenfassung"},
        {BandKind::PageFooter, "Seitenfuß"}};
    for (const auto& [kind, caption] : cases)
        EXPECT_EQ(str(TReportDesigner::bandKindCaption(kind)), caption);
}

// ---- property fields ----

TEST_F(ReportDesigner, EditingATextChangesTemplateTreeAndPreview)
{
    TReportDesigner designer(smallTemplate(), sample);
    designer.tree()->setCurrentItem(designer.bandItem(0, 0));
    // Taken after the selection and before the edit, so a difference later on can only come from
    // the changed text.
    const QImage before = designer.previewImage();
    const QDateTime start = QDateTime::currentDateTime();
    auto* edit = field<QLineEdit>(designer, "edText");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(str(edit->text()), "Anwesenheitsliste");
    edit->setText(s("Liste der Anwesenden"));

    EXPECT_EQ(str(designer.edited().bands[0].objects[0].text), "Liste der Anwesenden");
    EXPECT_EQ(str(designer.bandItem(0, 0)->text(0)), "Liste der Anwesenden");
    EXPECT_TRUE(firstPageTexts(designer.edited(), sample).contains(s("Liste der Anwesenden")));
    EXPECT_NE(designer.previewImage(), before);
    EXPECT_TRUE(designer.isModified());
    // The second of slack keeps the check valid if the stored time is cut to whole seconds: a
    // start of 10:00:00.700 and a stored 10:00:00.000 still pass, because the limit is
    // 09:59:59.700.
    EXPECT_GE(designer.edited().options.changed, start.addMSecs(-1000));
}

// Selecting a node loads its values into the property fields, and those widgets signal changes
// just as they do for typing. The test walks over page, band, text and report nodes to ensure that
// loading is not mistaken for an edit.
TEST_F(ReportDesigner, SelectingANodeDoesNotModify)
{
    TReportDesigner designer(smallTemplate(), sample);
    for (QTreeWidgetItem* item : {designer.pageItem(), designer.bandItem(1), designer.bandItem(2, 1), designer.reportItem()})
        designer.tree()->setCurrentItem(item);
    EXPECT_FALSE(designer.isModified());
    EXPECT_TRUE(designer.edited() == smallTemplate());
}

// Each property field writes its own part of the template and nothing else.
TEST_F(ReportDesigner, EachFieldWritesItsPartOfTheTemplate)
{
    struct Case {
        const char* field;
        // A function instead of an item pointer, because the table is built before the designer of
        // the case exists.
        std::function<QTreeWidgetItem*(TReportDesigner&)> node;
        std::function<void(QWidget*)> set;
        std::function<void(ReportTemplate&)> expect;  // applied to the original to get the result
        bool printed;  // the change shows in the preview of the sample
    };
    // These helpers build the callbacks of the table. They capture by value because the returned
    // lambdas are called later, when the helper's parameters are gone. The new value has to differ
    // from the one in smallTemplate, since Qt's widgets send no change signal when the same value
    // is set again.
    auto lineText = [](const char* value) { return [value](QWidget* w) { qobject_cast<QLineEdit*>(w)->setText(s(value)); }; };
    auto number = [](double value) { return [value](QWidget* w) { qobject_cast<QDoubleSpinBox*>(w)->setValue(value); }; };
    auto combo = [](int index) { return [index](QWidget* w) { qobject_cast<QComboBox*>(w)->setCurrentIndex(index); }; };
    auto report = [](TReportDesigner& d) { return d.reportItem(); };
    auto page = [](TReportDesigner& d) { return d.pageItem(); };
    auto band = [](int b) { return [b](TReportDesigner& d) { return d.bandItem(b); }; };
    auto object = [](int b, int o) { return [b, o](TReportDesigner& d) { return d.bandItem(b, o); }; };
    // Style index 1 is "Überschrift" because index 0 is the empty choice. Dataset "MB" does not
    // exist in the sample, so the master rows vanish, and grouping by NAME gives four groups
    // instead of two. moveLeft and moveTop shift a text without changing its size, whereas setLeft
    // would alter its width. The right and bottom margins are marked as not printed: the texts are
    // placed from the left and top, and 48 mm of bands without a page footer stay far from the
    // lower edge.
    const Case cases[] = {
        {"edName", report, lineText("Liste"), [](ReportTemplate& t) { t.options.name = s("Liste"); }, false},
        {"edAutor", report, lineText("Lohnbüro"), [](ReportTemplate& t) { t.options.author = s("Lohnbüro"); }, false},
        {"edVersionMajor", report, lineText("2"), [](ReportTemplate& t) { t.options.versionMajor = s("2"); }, false},
        {"edVersionMinor", report, lineText("3"), [](ReportTemplate& t) { t.options.versionMinor = s("3"); }, false},
        {"edVersionRelease", report, lineText("4"), [](ReportTemplate& t) { t.options.versionRelease = s("4"); }, false},
        {"edVersionBuild", report, lineText("5"), [](ReportTemplate& t) { t.options.versionBuild = s("5"); }, false},
        {"cbQuerformat", page, [](QWidget* w) { qobject_cast<QCheckBox*>(w)->setChecked(true); },
         [](ReportTemplate& t) { t.page.landscape = true; }, true},
        {"sbRandLinks", page, number(25), [](ReportTemplate& t) { t.page.marginLeft = 25; }, true},
        {"sbRandOben", page, number(15), [](ReportTemplate& t) { t.page.marginTop = 15; }, true},
        {"sbRandRechts", page, number(5), [](ReportTemplate& t) { t.page.marginRight = 5; }, false},
        {"sbRandUnten", page, number(20), [](ReportTemplate& t) { t.page.marginBottom = 20; }, false},
        {"sbBandHoehe", band(2), number(12.5), [](ReportTemplate& t) { t.bands[2].height = 12.5; }, true},
        {"edBedingung", band(1), lineText("MA.\"NAME\""), [](ReportTemplate& t) { t.bands[1].condition = s("MA.\"NAME\""); }, true},
        {"edDatensatz", band(2), lineText("MB"), [](ReportTemplate& t) { t.bands[2].dataset = s("MB"); }, true},
        {"edFormat", object(2, 0), lineText("0.00"), [](ReportTemplate& t) { t.bands[2].objects[0].format = s("0.00"); }, true},
        {"cbStil", object(2, 1), combo(1), [](ReportTemplate& t) { t.bands[2].objects[1].style = s("Überschrift"); }, true},
        {"cbAusrichtung", object(2, 1), combo(2),
         [](ReportTemplate& t) { t.bands[2].objects[1].alignment = Qt::AlignRight | Qt::AlignVCenter; }, true},
        {"cbAusrichtung", object(2, 1), combo(1),
         [](ReportTemplate& t) { t.bands[2].objects[1].alignment = Qt::AlignHCenter | Qt::AlignVCenter; }, true},
        {"sbX", object(2, 1), number(30), [](ReportTemplate& t) { t.bands[2].objects[1].geometry.moveLeft(30); }, true},
        {"sbY", object(2, 1), number(1), [](ReportTemplate& t) { t.bands[2].objects[1].geometry.moveTop(1); }, true},
        {"sbBreite", object(2, 1), number(80), [](ReportTemplate& t) { t.bands[2].objects[1].geometry.setWidth(80); }, true},
        {"sbHoehe", object(2, 1), number(4), [](ReportTemplate& t) { t.bands[2].objects[1].geometry.setHeight(4); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A new designer per case keeps earlier edits out of the comparison, so a field that also
        // wrote to some other property would be noticed.
        TReportDesigner designer(smallTemplate(), sample);
        designer.tree()->setCurrentItem(c.node(designer));
        QWidget* w = designer.propertyField(s(c.field));
        ASSERT_NE(w, nullptr);
        const QImage before = designer.previewImage();
        c.set(w);
        ReportTemplate expected = smallTemplate();
        c.expect(expected);
        // The change time comes from the clock and cannot be predicted, so it is taken over before
        // the comparison and only checked for validity afterwards. Everything else has to match
        // exactly.
        expected.options.changed = designer.edited().options.changed;
        EXPECT_TRUE(designer.edited() == expected);
        EXPECT_TRUE(designer.isModified());
        EXPECT_TRUE(designer.edited().options.changed.isValid());
        if (c.printed) {
            EXPECT_NE(designer.previewImage(), before);
        }
    }
}

TEST_F(ReportDesigner, BandHeightMovesTheFollowingBands)
{
    TReportDesigner designer(smallTemplate(), sample);
    // Renders the current state on each call and returns the top of the first master band on page
    // 1, or -1 if there is none. Calling it before and after the edit measures the shift.
    auto masterTop = [&] {
        const ReportRenderer renderer(designer.edited(), sample);
        for (const PlacedBand& placed : renderer.pages()[0].bands)
            if (placed.band->kind == BandKind::MasterData)
                return placed.top;
        return -1.0;
    };
    const double before = masterTop();
    const QImage image = designer.previewImage();
    designer.tree()->setCurrentItem(designer.bandItem(0));
    field<QDoubleSpinBox>(designer, "sbBandHoehe")->setValue(25);
    EXPECT_EQ(designer.edited().bands[0].height, 25);
    // The page header grows from 10 to 25 mm, so whatever follows it moves down by 15 mm.
    EXPECT_DOUBLE_EQ(masterTop(), before + 15);
    EXPECT_NE(designer.previewImage(), image);
}

TEST_F(ReportDesigner, BandLabelFollowsConditionAndDataset)
{
    struct Case { int band; const char* field; const char* value; const char* label; };
    const Case cases[] = {
        {1, "edBedingung", "MA.\"NAME\"", "Gruppenkopf: MA.\"NAME\""},
        {1, "edBedingung", "", "Gruppenkopf"},
        {2, "edDatensatz", "MB", "Stammdaten: MB"},
        {2, "edDatensatz", "", "Stammdaten"},
    };
    // One designer serves all cases, so each edit starts from the result of the one before. The
    // empty values check that the colon disappears together with the condition or dataset.
    TReportDesigner designer(smallTemplate(), sample);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        designer.tree()->setCurrentItem(designer.bandItem(c.band));
        field<QLineEdit>(designer, c.field)->setText(s(c.value));
        EXPECT_EQ(str(designer.bandItem(c.band)->text(0)), c.label);
    }
}

TEST_F(ReportDesigner, StyleChoicesAreTheTemplateStylesAndKeepAnUnknownStyle)
{
    ReportTemplate t = smallTemplate();
    // "Fremd" is not among the template's styles. The combo box has to offer it anyway, because
    // otherwise selecting the text would show another style and could replace the stored one.
    t.bands[2].objects[0].style = s("Fremd");
    TReportDesigner designer(t, sample);
    designer.tree()->setCurrentItem(designer.bandItem(2, 0));
    auto* styles = field<QComboBox>(designer, "cbStil");
    ASSERT_NE(styles, nullptr);
    QStringList items;
    for (int i = 0; i < styles->count(); ++i)
        items << styles->itemText(i);
    // The leading separator stands for the empty first choice. The template's styles follow in
    // their own order and the unknown one comes last.
    EXPECT_EQ(str(items.join(s("|"))), "|Überschrift|Daten|Fremd");
    EXPECT_EQ(str(styles->currentText()), "Fremd");
    EXPECT_FALSE(designer.isModified());
}

TEST_F(ReportDesigner, PageChooserShowsTheChosenPage)
{
    // 150 rows of 5 mm need 750 mm, far more than the height of a single page.
    const ReportData many = sampleData(150);
    TReportDesigner designer(smallTemplate(), many);
    auto* chooser = designer.findChild<QSpinBox*>(s("sbSeite"));
    ASSERT_NE(chooser, nullptr);
    ASSERT_GE(chooser->maximum(), 2);
    const QImage first = designer.previewImage();
    chooser->setValue(2);
    // The chooser counts pages from 1, previewPage from 0.
    EXPECT_EQ(designer.previewPage(), 1);
    EXPECT_NE(designer.previewImage(), first);
    chooser->setValue(1);
    // Going back has to reproduce the same pixels, so the preview depends only on the template,
    // the data and the page number.
    EXPECT_EQ(designer.previewImage(), first);
}

// ---- band and text actions ----

TEST_F(ReportDesigner, ActionsFollowTheSelection)
{
    TReportDesigner designer(smallTemplate(), sample);
    struct Case { const char* node; std::function<QTreeWidgetItem*()> item; bool deleteBand, up, down, addText, deleteText; };
    // Band actions need the band itself to be selected; with a text selected they are off,
    // although the text lies in a band. Adding a text works from both, since a text identifies its
    // band. The first band cannot move up, nor the last one down.
    const Case cases[] = {
        {"Bericht", [&] { return designer.reportItem(); }, false, false, false, false, false},
        {"Seite", [&] { return designer.pageItem(); }, false, false, false, false, false},
        {"first band", [&] { return designer.bandItem(0); }, true, false, true, true, false},
        {"middle band", [&] { return designer.bandItem(2); }, true, true, true, true, false},
        {"last band", [&] { return designer.bandItem(3); }, true, true, false, true, false},
        {"text", [&] { return designer.bandItem(2, 1); }, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        designer.tree()->setCurrentItem(c.item());
        EXPECT_EQ(action(designer, "actBandLoeschen")->isEnabled(), c.deleteBand);
        EXPECT_EQ(action(designer, "actBandHoch")->isEnabled(), c.up);
        EXPECT_EQ(action(designer, "actBandRunter")->isEnabled(), c.down);
        EXPECT_EQ(action(designer, "actTextHinzufuegen")->isEnabled(), c.addText);
        EXPECT_EQ(action(designer, "actTextLoeschen")->isEnabled(), c.deleteText);
    }
}

TEST_F(ReportDesigner, AddedBandGoesBehindItsKindAndCanBeDeletedAgain)
{
    struct Case { BandKind kind; const char* menuAction; int position; const char* label; };
    // Positions refer to the list after the insertion. A second group header goes behind the
    // existing one at 1 and lands at 2, while group footer and detail data both go behind the
    // master band at 2 and land at 3, ahead of the summary. The new bands have no condition or
    // dataset, so their label is the bare caption.
    const Case cases[] = {
        {BandKind::ReportTitle, "actBandReportTitle", 0, "Berichtstitel"},
        {BandKind::GroupHeader, "actBandGroupHeader", 2, "Gruppenkopf"},
        {BandKind::GroupFooter, "actBandGroupFooter", 3, "Gruppenfuß"},
        {BandKind::DetailData, "actBandDetailData", 3, "Detaildaten"},
        {BandKind::PageFooter, "actBandPageFooter", 4, "Seitenfuß"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TReportDesigner designer(smallTemplate(), sample);
        action(designer, c.menuAction)->trigger();
        ASSERT_EQ(designer.edited().bands.size(), 5);
        EXPECT_EQ(designer.edited().bands[c.position].kind, c.kind);
        EXPECT_EQ(str(designer.bandItem(c.position)->text(0)), c.label);
        // The new band becomes the current item, which is what lets the delete action below hit
        // exactly this band without another selection.
        EXPECT_EQ(designer.tree()->currentItem(), designer.bandItem(c.position));
        EXPECT_TRUE(designer.isModified());

        action(designer, "actBandLoeschen")->trigger();
        EXPECT_TRUE(designer.edited().bands == smallTemplate().bands);
        // Report, page and the four original bands.
        EXPECT_EQ(designer.tree()->topLevelItemCount(), 6);
    }
}

TEST_F(ReportDesigner, DeletingABandRemovesItsTextsFromThePreview)
{
    TReportDesigner designer(smallTemplate(), sample);
    designer.tree()->setCurrentItem(designer.bandItem(3));
    const QImage before = designer.previewImage();
    action(designer, "actBandLoeschen")->trigger();
    EXPECT_EQ(designer.edited().bands.size(), 3);
    EXPECT_FALSE(firstPageTexts(designer.edited(), sample).contains(s("Ende der Liste")));
    EXPECT_NE(designer.previewImage(), before);
    // With the last band gone, the selection moves to its predecessor.
    EXPECT_EQ(designer.tree()->currentItem(), designer.bandItem(2));
}

TEST_F(ReportDesigner, TextIsAddedToTheSelectedBandAndDeletedAgain)
{
    TReportDesigner designer(smallTemplate(), sample);
    designer.tree()->setCurrentItem(designer.bandItem(3, 0));  // a text: the new one goes to its band
    action(designer, "actTextHinzufuegen")->trigger();
    ASSERT_EQ(designer.edited().bands[3].objects.size(), 2);
    const TextObject& added = designer.edited().bands[3].objects[1];
    EXPECT_EQ(str(added.text), "Text");
    // A new text starts with the first style of the template, not with the style of its neighbour.
    EXPECT_EQ(str(added.style), "Überschrift");
    // The summary band is only 6 mm high, and a new text must not be taller than the band that
    // holds it.
    EXPECT_LE(added.geometry.height(), designer.edited().bands[3].height);
    EXPECT_EQ(designer.tree()->currentItem(), designer.bandItem(3, 1));
    // count compares whole entries, so other texts that merely contain the word would not be
    // counted.
    EXPECT_EQ(firstPageTexts(designer.edited(), sample).count(s("Text")), 1);

    action(designer, "actTextLoeschen")->trigger();
    // Deleting the added text selects the remaining one, so the second trigger removes "Ende der
    // Liste". Once the band has no text left, the selection falls back to the band and the action
    // is switched off.
    action(designer, "actTextLoeschen")->trigger();  // the first text is selected now
    EXPECT_TRUE(designer.edited().bands[3].objects.isEmpty());
    EXPECT_EQ(designer.tree()->currentItem(), designer.bandItem(3));
    EXPECT_FALSE(firstPageTexts(designer.edited(), sample).contains(s("Ende der Liste")));
    EXPECT_FALSE(action(designer, "actTextLoeschen")->isEnabled());
}

TEST_F(ReportDesigner, MovingBandsSwapsNeighbours)
{
    TReportDesigner designer(smallTemplate(), sample);
    designer.tree()->setCurrentItem(designer.bandItem(3));
    action(designer, "actBandHoch")->trigger();
    EXPECT_EQ(designer.edited().bands[2].kind, BandKind::Summary);
    EXPECT_EQ(designer.edited().bands[3].kind, BandKind::MasterData);
    // The selection follows the moved band, not the index. Only so does the following
    // "actBandRunter" move the same band back and restore the original order.
    EXPECT_EQ(designer.tree()->currentItem(), designer.bandItem(2));
    EXPECT_EQ(str(designer.bandItem(3)->text(0)), "Stammdaten: MA");
    action(designer, "actBandRunter")->trigger();
    EXPECT_TRUE(designer.edited().bands == smallTemplate().bands);
    EXPECT_EQ(designer.tree()->currentItem(), designer.bandItem(3));
}

TEST_F(ReportDesigner, DeletingTheLastBandLeavesAnEmptyButWorkingDesigner)
{
    ReportTemplate t = smallTemplate();
    // The braces copy the first band into a new list before the assignment replaces the old one.
    t.bands = {t.bands[0]};
    TReportDesigner designer(t, sample);
    designer.tree()->setCurrentItem(designer.bandItem(0));
    action(designer, "actBandLoeschen")->trigger();
    EXPECT_TRUE(designer.edited().bands.isEmpty());
    // With no band left to select, the page node becomes current. The preview still has to be an
    // image, that of an empty page.
    EXPECT_EQ(designer.tree()->currentItem(), designer.pageItem());
    EXPECT_FALSE(designer.previewImage().isNull());
}

// ---- closing ----

TEST_F(ReportDesigner, CancelWithChangesAsksAndKeepsTheOriginal)
{
    ReportTemplate report = smallTemplate();
    // The answer is queued before the dialog opens, because the question appears while Design is
    // still running.
    messages.answer(MsgButton::Yes);
    whenShown<TReportDesigner>([](TReportDesigner* d) {
        d->tree()->setCurrentItem(d->bandItem(0, 0));
        qobject_cast<QLineEdit*>(d->propertyField(s("edText")))->setText(s("Geändert"));
        d->cancelButton()->click();
    });
    EXPECT_FALSE(TReportDesigner::Design(report, sample));
    EXPECT_TRUE(report == smallTemplate());
    // Joining the texts checks their number too: a second question would add a separator and fail
    // the comparison.
    EXPECT_EQ(str(messages.texts().join(s("|"))), "Änderungen verwerfen?");
}

TEST_F(ReportDesigner, CancelAnsweredNoKeepsTheDesignerOpen)
{
    TReportDesigner designer(smallTemplate(), sample);
    // Shown directly instead of through Design, so that control returns to the test while the
    // dialog stays open and its state can still be examined.
    designer.show();
    designer.tree()->setCurrentItem(designer.bandItem(2));
    field<QDoubleSpinBox>(designer, "sbBandHoehe")->setValue(8);
    messages.answer(MsgButton::No);
    designer.cancelButton()->click();
    EXPECT_TRUE(designer.isVisible());
    EXPECT_EQ(designer.edited().bands[2].height, 8);
    EXPECT_EQ(messages.texts().size(), 1);
}

TEST_F(ReportDesigner, CancelWithoutChangesAsksNothing)
{
    ReportTemplate report = smallTemplate();
    whenShown<TReportDesigner>([](TReportDesigner* d) { d->cancelButton()->click(); });
    EXPECT_FALSE(TReportDesigner::Design(report, sample));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(report == smallTemplate());
}

TEST_F(ReportDesigner, AcceptCopiesTheEditedTemplateBack)
{
    ReportTemplate report = smallTemplate();
    whenShown<TReportDesigner>([](TReportDesigner* d) {
        d->tree()->setCurrentItem(d->bandItem(2));
        qobject_cast<QDoubleSpinBox*>(d->propertyField(s("sbBandHoehe")))->setValue(7.5);
        d->okButton()->click();
    });
    // Goes through the free function DesignReport instead of the static Design, so this entry
    // point is covered as well. The result is true and the edited template has been copied into
    // report.
    EXPECT_TRUE(DesignReport(report, sample));
    EXPECT_EQ(report.bands[2].height, 7.5);
    EXPECT_TRUE(report.options.changed.isValid());
    EXPECT_TRUE(messages.texts().isEmpty());
}

// The return value tells whether the template changed, not which button was pressed: accepting
// without an edit gives false, just like cancelling.
TEST_F(ReportDesigner, AcceptWithoutChangesReportsNoChange)
{
    ReportTemplate report = smallTemplate();
    whenShown<TReportDesigner>([](TReportDesigner* d) { d->okButton()->click(); });
    EXPECT_FALSE(TReportDesigner::Design(report, sample));
    EXPECT_TRUE(report == smallTemplate());
}

// ---- restrictions ----

// Templates reach the database only through SaveReport: the designer offers no page deletion,
// no new report and no file loading or saving, by caption, name or key.
TEST_F(ReportDesigner, OffersNoPageDeletionNewReportOrFileActions)
{
    TReportDesigner designer(smallTemplate(), sample);
    const QList<QAction*> actions = designer.findChildren<QAction*>();
    // Without a minimum count the loop below would also pass if no actions were found.
    ASSERT_GE(actions.size(), 6 + 7);  // the band and text actions and one per band kind
    // Umlauts are matched in both spellings, since captions can use "ö" and object names "oe":
    // "Seite löschen" and "actSeiteLoeschen" both match. "actBandLoeschen" does not, because
    // "seite" has to come first.
    const QRegularExpression forbidden(
        s("seite.*l(ö|oe)sch|page.*del|del.*page|neu(er)?\\b|\\bnew|öffnen|oeffnen|open|laden|load|speicher|save|datei|file|export|import"),
        QRegularExpression::CaseInsensitiveOption);
    // keyBindings returns the key sequences of the running platform, and each of them is checked,
    // not just the primary one.
    const QKeySequence::StandardKey forbiddenKeys[] = {QKeySequence::New, QKeySequence::Open, QKeySequence::Save,
                                                       QKeySequence::SaveAs};
    for (QAction* a : actions) {
        // The ampersand marks the shortcut letter and can stand in the middle of a word, where it
        // would hide a forbidden one from the pattern.
        const QString caption = a->text().remove(QLatin1Char('&'));
        SCOPED_TRACE(str(caption + s(" / ") + a->objectName()));
        EXPECT_FALSE(forbidden.match(caption).hasMatch());
        EXPECT_FALSE(forbidden.match(a->objectName()).hasMatch());
        for (QKeySequence::StandardKey key : forbiddenKeys)
            for (const QKeySequence& sequence : QKeySequence::keyBindings(key))
                EXPECT_FALSE(a->shortcuts().contains(sequence));
    }
    for (QPushButton* button : designer.findChildren<QPushButton*>())
        EXPECT_FALSE(forbidden.match(button->text().remove(QLatin1Char('&'))).hasMatch()) << str(button->text());
}

// ---- a delivered template ----

// Data of the attendance list as its screen hands it over.
ReportData attendanceData()
{
    ReportData data;
    SetReportVariables(data, s("STANDARD"),
                       {{s("Titel"), s("Anwesenheitsliste")}, {s("Anwender"), s("Musterfirma")},
                        {s("Zeitraum"), s("15.12.2026")}, {s("ReportUnterTitel"), s("15.12.2026 08:00, Tallwerk v1.0")}});
    const char* names[][3] = {{"Bauer", "Anna", "Lager"}, {"Schmidt", "Jörg", "Büro"}, {"Weiß", "Paul", "Versand"}};
    QList<ReportData::Row> rows;
    // Arrival times are 07:30, 07:35 and 07:40. MINUTEN holds the credit as a number, 510 = 8 × 60
    // + 30, matching the text "8:30".
    for (int i = 0; i < 3; ++i)
        rows.append({{s("MANR"), 101 + i}, {s("NAME"), s(names[i][0]) + s(", ") + s(names[i][1])},
                     {s("Gruppe"), s(names[i][2])}, {s("Kommt"), QTime(7, 30 + 5 * i).toString(s("HH:mm:ss"))},
                     {s("Geht"), s("16:00:00")}, {s("Gutschrift"), s("8:30")}, {s("Pause"), s("0:30")},
                     {s("MINUTEN"), 510}, {s("BEMERK"), QString()}});
    data.setDataset(s("frxUserDataset"), rows);
    return data;
}

TEST_F(ReportDesigner, OpensADeliveredTemplate)
{
    ReportTemplate report;
    const QString path = QFINDTESTDATA("../../reports/templates/2.Anwesenheitsliste.fr3");
    ASSERT_TRUE(LoadReportFile(path, report)) << str(path);
    TReportDesigner designer(report, attendanceData());
    designer.show();
    // Sizes of child widgets are only settled once the window has been laid out and shown, so the
    // preview area must not be measured before this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    // The title uses the name stored inside the template, which differs from the file name.
    EXPECT_EQ(str(designer.windowTitle()), "Report-Designer - Anwesenheiten");
    EXPECT_EQ(str(topLabels(designer).join(s("|"))),
              "Bericht|Seite|Berichtstitel|Seitenkopf|Stammdaten: frxUserDataset|Zusammenfassung|Seitenfuß");
    // The shown preview fits into its area and shows the sample rows.
    const auto* area = designer.findChild<QWidget*>(s("saVorschau"));
    ASSERT_NE(area, nullptr);
    EXPECT_LE(designer.previewImage().height(), area->height());
    EXPECT_TRUE(firstPageTexts(designer.edited(), attendanceData()).contains(s("Weiß, Paul")));
    designer.tree()->setCurrentItem(designer.bandItem(2, 1));
    const QImage window = designer.grab().toImage();
    EXPECT_FALSE(window.isNull());
    // Set TALLWERK_DESIGNER_SHOT to a file name to keep a picture of the window.
    const QString shot = qEnvironmentVariable("TALLWERK_DESIGNER_SHOT");
    if (!shot.isEmpty()) {
        EXPECT_TRUE(window.save(shot));
    }
    // Checked last, so that opening, showing, selecting a text and grabbing the window are all
    // proven not to count as edits.
    EXPECT_FALSE(designer.isModified());
}

} // namespace
