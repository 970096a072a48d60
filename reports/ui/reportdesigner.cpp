/*
 * Edits a working copy of a report template in a window with a structure tree, a painted page and
 * a property page for the selected node. Field edits run through change(), which writes to
 * m_edited and repaints; edits of the band or object lists run through changeStructure(), which
 * rebuilds the tree and selects by index. Tree items hold indices, not pointers, and
 * selectedBand() and selectedObject() look them up in m_edited on each call. A new selection loads
 * the fields under m_loading, so that filling them is not taken for an edit. Design() hands the
 * copy back only when the dialog was accepted and something was changed.
 */
#include "reports/ui/reportdesigner.h"

#include "database/messages.h"
#include "reports/engine/reportrenderer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using reports::Band;
using reports::BandKind;
using reports::ReportData;
using reports::ReportRenderer;
using reports::ReportTemplate;
using reports::TextObject;

namespace {

// The preview shows the whole page as large as its area allows, but not smaller than this.
constexpr double MinDotsPerMm = 1.5;
// Grey space around the page in the preview, in pixels.
constexpr int PreviewMargin = 8;
// Largest length in millimetres a field accepts (the long side of A4).
constexpr double MaxLength = 297;

// The order of the entries in the "Band hinzufügen" menu. A further kind also needs a caption in
// bandKindCaption().
const BandKind AllKinds[] = {BandKind::ReportTitle, BandKind::PageHeader,  BandKind::GroupHeader, BandKind::MasterData,
                             BandKind::DetailData, BandKind::GroupFooter, BandKind::Summary, BandKind::PageFooter};

// Tree item data: the node kind, the band index and the object index.
constexpr int KindRole = Qt::UserRole;
// Is -1 for the report and page nodes. A text object carries the index of the band it lies in.
constexpr int BandRole = Qt::UserRole + 1;
// Is -1 for nodes other than text objects.
constexpr int ObjectRole = Qt::UserRole + 2;

// The alignment choices and their horizontal flags.
struct AlignmentChoice {
    const char* caption;
    Qt::Alignment flag;
};
// The index in the alignment box is an index into this array, for writing in createObjectPage()
// and for reading in loadFields().
const AlignmentChoice AlignmentChoices[] = {
    {"Links", Qt::AlignLeft}, {"Zentriert", Qt::AlignHCenter}, {"Rechts", Qt::AlignRight}};

// The box rounds to one decimal and limits to its range. A loaded 12.34 therefore shows as 12.3,
// while the template keeps 12.34 until the field is edited, because change() ignores signals
// during loading.
QDoubleSpinBox* millimetreBox(const QString& name, double maximum)
{
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setRange(0, maximum);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

QLineEdit* lineEdit(const QString& name, int maxLength = 255)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

// A property page: a heading above a form.
QWidget* formPage(const QString& name, const QString& heading, QFormLayout*& form)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(heading);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    // Handed back through the reference parameter, so that the caller can add its rows; the layout
    // belongs to the page.
    form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

// An empty text would leave a tree node without a visible label to click.
QString objectLabel(const TextObject& object)
{
    return object.text.isEmpty() ? QStringLiteral("(leer)") : object.text;
}

QString timeText(const QDateTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString();
}

} // namespace

TReportDesigner::TReportDesigner(const ReportTemplate& report, const ReportData& sample, QWidget* parent)
    : TBaseDialog(QStringLiteral("TReportDesigner"), parent), m_edited(report), m_sample(sample)
{
    setWindowTitle(QStringLiteral("Report-Designer - %1").arg(report.options.name));
    setModal(true);

    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("tvBaender"));
    m_tree->setHeaderLabel(QStringLiteral("Aufbau"));
    m_tree->setMinimumWidth(230);

    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("swEigenschaften"));
    // onSelectionChanged() uses the NodeKind value as page index, so the pages must be added in
    // the order of that enum.
    m_pages->addWidget(createReportPage());
    m_pages->addWidget(createPagePage());
    m_pages->addWidget(createBandPage());
    m_pages->addWidget(createObjectPage());
    m_pages->setMinimumWidth(280);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("spDesigner"));
    splitter->addWidget(m_tree);
    splitter->addWidget(createPreview());
    splitter->addWidget(m_pages);
    // Extra width goes to the preview, the widget at index 1.
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    // Adds the tool bar to the content layout itself, so it must run before the splitter is added
    // to end up above it. It must also precede the first rebuildTree(), whose selection step
    // enables and disables these actions.
    createActions();
    contentLayout()->addWidget(splitter, 1);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { onSelectionChanged(); });
    rebuildTree({NodeKind::Report});  // selects "Bericht" and paints the preview
    resize(1280, 820);
}

// A cancelled or unmodified session returns false and leaves the caller's report untouched, since
// the window works on its own copy.
bool TReportDesigner::Design(ReportTemplate& report, const ReportData& sample, QWidget* parent)
{
    TReportDesigner designer(report, sample, parent);
    if (designer.exec() != QDialog::Accepted || !designer.isModified())
        return false;
    report = designer.edited();
    return true;
}

bool DesignReport(ReportTemplate& report, const ReportData& sample, QWidget* parent)
{
    return TReportDesigner::Design(report, sample, parent);
}

QString TReportDesigner::bandKindCaption(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle: return QStringLiteral("Berichtstitel");
    case BandKind::PageHeader: return QStringLiteral("Seitenkopf");
    case BandKind::GroupHeader: return QStringLiteral("Gruppenkopf");
    case BandKind::MasterData: return QStringLiteral("Stammdaten");
    case BandKind::GroupFooter: return QStringLiteral("Gruppenfuß");
    case BandKind::Summary: return QStringLiteral("Zusammenfassung");
    case BandKind::PageFooter: return QStringLiteral("Seitenfuß");
    case BandKind::DetailData: return QStringLiteral("Detaildaten");
    }
    // Reached by a value outside the listed kinds, which gets an empty caption.
    return {};
}

// Every edit of a field goes through here; edits while the fields are being filled are ignored.
template <class Edit>
void TReportDesigner::change(Edit edit)
{
    // Filling a field by code sends the same signal as typing. Without this exit, selecting a node
    // would mark the report as modified and repaint the page for each field.
    if (m_loading)
        return;
    edit();
    markModified();
    // The edited text, condition or dataset may be part of the node's label in the tree.
    refreshCurrentLabel();
    renderPreview();
}

// The time goes into the template as well as on screen, so a saved report carries the moment of
// its last edit. Typing the old value back does not clear m_modified.
void TReportDesigner::markModified()
{
    m_modified = true;
    m_edited.options.changed = QDateTime::currentDateTime();
    m_changed->setText(timeText(m_edited.options.changed));
}

// ---- building the window ----

void TReportDesigner::createActions()
{
    auto* bar = new QToolBar;
    bar->setObjectName(QStringLiteral("tbDesigner"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [this, bar](const char* name, const char* caption) {
        QAction* action = bar->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromUtf8(name));
        return action;
    };
    m_addBand = add("actBandHinzufuegen", "Band hinzufügen");
    auto* kinds = new QMenu(this);
    kinds->setObjectName(QStringLiteral("mnBandArt"));
    for (BandKind kind : AllKinds) {
        QAction* choice = kinds->addAction(bandKindCaption(kind));
        choice->setObjectName(QStringLiteral("actBand") + ReportTemplate::kindName(kind));
        // The kind is captured by value, since the loop variable is gone when the entry is chosen.
        connect(choice, &QAction::triggered, this, [this, kind] { addBand(kind); });
    }
    m_addBand->setMenu(kinds);
    // The action has no handler of its own, it only carries the menu. With instant popup a plain
    // click on the button opens that menu.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(m_addBand)))
        button->setPopupMode(QToolButton::InstantPopup);
    m_deleteBand = add("actBandLoeschen", "Band löschen");
    m_moveUp = add("actBandHoch", "Band nach oben");
    m_moveDown = add("actBandRunter", "Band nach unten");
    bar->addSeparator();
    m_addObject = add("actTextHinzufuegen", "Text hinzufügen");
    m_deleteObject = add("actTextLoeschen", "Text löschen");

    connect(m_deleteBand, &QAction::triggered, this, &TReportDesigner::deleteBand);
    connect(m_moveUp, &QAction::triggered, this, &TReportDesigner::moveBandUp);
    connect(m_moveDown, &QAction::triggered, this, &TReportDesigner::moveBandDown);
    connect(m_addObject, &QAction::triggered, this, &TReportDesigner::addObject);
    connect(m_deleteObject, &QAction::triggered, this, &TReportDesigner::deleteObject);
    contentLayout()->addWidget(bar);
}

QWidget* TReportDesigner::createReportPage()
{
    QFormLayout* form = nullptr;
    QWidget* page = formPage(QStringLiteral("pgBericht"), QStringLiteral("Bericht"), form);
    m_name = lineEdit(QStringLiteral("edName"));
    m_author = lineEdit(QStringLiteral("edAutor"));
    form->addRow(QStringLiteral("Name:"), m_name);
    form->addRow(QStringLiteral("Autor:"), m_author);
    const char* names[] = {"edVersionMajor", "edVersionMinor", "edVersionRelease", "edVersionBuild"};
    const char* captions[] = {"Version (Haupt):", "Version (Neben):", "Version (Release):", "Version (Build):"};
    // These pointers lead into members of m_edited and stay valid as long as the window lives.
    // Bands and objects sit in lists that may move their elements, so the fields for those look up
    // the selection on each edit instead. The order must match the names, the captions and the
    // parts in loadFields().
    QString* parts[] = {&m_edited.options.versionMajor, &m_edited.options.versionMinor,
                        &m_edited.options.versionRelease, &m_edited.options.versionBuild};
    for (int i = 0; i < 4; ++i) {
        m_versionParts[i] = lineEdit(QString::fromUtf8(names[i]), 10);
        form->addRow(QString::fromUtf8(captions[i]), m_versionParts[i]);
        // The pointer is captured by value because the array ends with this function. The inner
        // lambda may capture by reference, as change() calls it at once.
        connect(m_versionParts[i], &QLineEdit::textChanged, this,
                [this, part = parts[i]](const QString& text) { change([&] { *part = text; }); });
    }
    m_changed = new QLabel;
    m_changed->setObjectName(QStringLiteral("lblGeaendert"));
    form->addRow(QStringLiteral("Geändert:"), m_changed);
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        change([&] { m_edited.options.name = text; });
        // Stands outside change(), so the title follows the name while the fields are being loaded
        // too.
        setWindowTitle(QStringLiteral("Report-Designer - %1").arg(text));
    });
    connect(m_author, &QLineEdit::textChanged, this,
            [this](const QString& text) { change([&] { m_edited.options.author = text; }); });
    return page;
}

QWidget* TReportDesigner::createPagePage()
{
    QFormLayout* form = nullptr;
    QWidget* page = formPage(QStringLiteral("pgSeite"), QStringLiteral("Seite (A4)"), form);
    m_landscape = new QCheckBox(QStringLiteral("Querformat"));
    m_landscape->setObjectName(QStringLiteral("cbQuerformat"));
    form->addRow(QString(), m_landscape);
    connect(m_landscape, &QCheckBox::toggled, this,
            [this](bool on) { change([&] { m_edited.page.landscape = on; }); });
    const char* names[] = {"sbRandLinks", "sbRandOben", "sbRandRechts", "sbRandUnten"};
    const char* captions[] = {"Rand links:", "Rand oben:", "Rand rechts:", "Rand unten:"};
    // Left, top, right, bottom: the same order as in the names, the captions and loadFields(). The
    // pointers stay valid for the reason given for the version parts.
    double* margins[] = {&m_edited.page.marginLeft, &m_edited.page.marginTop, &m_edited.page.marginRight,
                         &m_edited.page.marginBottom};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = millimetreBox(QString::fromUtf8(names[i]), 80);
        form->addRow(QString::fromUtf8(captions[i]), m_margins[i]);
        connect(m_margins[i], &QDoubleSpinBox::valueChanged, this,
                [this, margin = margins[i]](double value) { change([&] { *margin = value; }); });
    }
    return page;
}

QWidget* TReportDesigner::createBandPage()
{
    QFormLayout* form = nullptr;
    QWidget* page = formPage(QStringLiteral("pgBand"), QStringLiteral("Band"), form);
    m_bandKind = new QLabel;
    m_bandKind->setObjectName(QStringLiteral("lblBandArt"));
    m_bandHeight = millimetreBox(QStringLiteral("sbBandHoehe"), MaxLength);
    m_condition = lineEdit(QStringLiteral("edBedingung"));
    m_dataset = lineEdit(QStringLiteral("edDatensatz"));
    form->addRow(QStringLiteral("Art:"), m_bandKind);
    form->addRow(QStringLiteral("Höhe:"), m_bandHeight);
    form->addRow(QStringLiteral("Bedingung:"), m_condition);
    form->addRow(QStringLiteral("Datensatz:"), m_dataset);
    // The band is looked up when the value changes, so one field serves whichever band is selected
    // then; without one the assignment is skipped.
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this,
            [this](double value) { change([&] { if (Band* band = selectedBand()) band->height = value; }); });
    connect(m_condition, &QLineEdit::textChanged, this,
            [this](const QString& text) { change([&] { if (Band* band = selectedBand()) band->condition = text; }); });
    connect(m_dataset, &QLineEdit::textChanged, this,
            [this](const QString& text) { change([&] { if (Band* band = selectedBand()) band->dataset = text; }); });
    return page;
}

QWidget* TReportDesigner::createObjectPage()
{
    QFormLayout* form = nullptr;
    QWidget* page = formPage(QStringLiteral("pgText"), QStringLiteral("Text"), form);
    m_text = lineEdit(QStringLiteral("edText"), 1000);
    m_text->setToolTip(QStringLiteral("Ausdrücke in eckigen Klammern, z. B. [Datum]"));
    m_style = new QComboBox;
    m_style->setObjectName(QStringLiteral("cbStil"));
    m_alignment = new QComboBox;
    m_alignment->setObjectName(QStringLiteral("cbAusrichtung"));
    // Filled before the signal is connected further down, so adding the first entry does not reach
    // the handler.
    for (const AlignmentChoice& choice : AlignmentChoices)
        m_alignment->addItem(QString::fromUtf8(choice.caption));
    m_format = lineEdit(QStringLiteral("edFormat"));
    m_format->setToolTip(QStringLiteral("z. B. 0.00 oder dd.mm.yyyy"));
    form->addRow(QStringLiteral("Text:"), m_text);
    form->addRow(QStringLiteral("Stil:"), m_style);
    form->addRow(QStringLiteral("Ausrichtung:"), m_alignment);
    form->addRow(QStringLiteral("Format:"), m_format);
    const char* names[] = {"sbX", "sbY", "sbBreite", "sbHoehe"};
    const char* captions[] = {"X:", "Y:", "Breite:", "Höhe:"};
    for (int i = 0; i < 4; ++i) {
        m_geometry[i] = millimetreBox(QString::fromUtf8(names[i]), MaxLength);
        form->addRow(QString::fromUtf8(captions[i]), m_geometry[i]);
        connect(m_geometry[i], &QDoubleSpinBox::valueChanged, this, [this, i](double value) {
            change([&] {
                TextObject* object = selectedObject();
                if (!object)
                    return;
                QRectF& g = object->geometry;
                // moveLeft() and moveTop() shift the rectangle and keep its size; setLeft() and
                // setTop() would change width and height instead. The index follows the names
                // above: X, Y, width, height.
                switch (i) {
                case 0: g.moveLeft(value); break;
                case 1: g.moveTop(value); break;
                case 2: g.setWidth(value); break;
                default: g.setHeight(value); break;
                }
            });
        });
    }
    connect(m_text, &QLineEdit::textChanged, this,
            [this](const QString& text) { change([&] { if (TextObject* object = selectedObject()) object->text = text; }); });
    connect(m_style, &QComboBox::currentTextChanged, this,
            [this](const QString& name) { change([&] { if (TextObject* object = selectedObject()) object->style = name; }); });
    connect(m_alignment, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A box without a current entry reports -1, which must not be used as index into
        // AlignmentChoices.
        if (index < 0)
            return;
        change([&] {
            TextObject* object = selectedObject();
            if (!object)
                return;
            Qt::Alignment& alignment = object->alignment;
            // Replaces the horizontal bits alone and keeps the vertical ones: centred vertically
            // and left becomes, with "Rechts", centred vertically and right.
            alignment = (alignment & ~Qt::AlignHorizontal_Mask) | AlignmentChoices[index].flag;
        });
    });
    connect(m_format, &QLineEdit::textChanged, this,
            [this](const QString& text) { change([&] { if (TextObject* object = selectedObject()) object->format = text; }); });
    return page;
}

QWidget* TReportDesigner::createPreview()
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* chooser = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Vorschau, Seite"));
    m_pageChooser = new QSpinBox;
    m_pageChooser->setObjectName(QStringLiteral("sbSeite"));
    m_pageChooser->setMinimum(1);
    m_pageCountLabel = new QLabel;
    m_pageCountLabel->setObjectName(QStringLiteral("lblSeitenzahl"));
    chooser->addWidget(caption);
    chooser->addWidget(m_pageChooser);
    chooser->addWidget(m_pageCountLabel);
    chooser->addStretch();
    layout->addLayout(chooser);

    m_previewView = new QLabel;
    m_previewView->setObjectName(QStringLiteral("lblVorschau"));
    m_previewView->setAlignment(Qt::AlignCenter);
    m_previewView->setContentsMargins(PreviewMargin, PreviewMargin, PreviewMargin, PreviewMargin);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("saVorschau"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The scroll area does not resize its widget by default, so renderPreview() gives the label
    // its size.
    m_scroll->setWidget(m_previewView);
    m_scroll->setMinimumWidth(400);
    // A new size of the visible area changes the fitting scale; eventFilter() then repaints the
    // page.
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll, 1);
    // The box counts pages from 1, m_previewPage from 0.
    connect(m_pageChooser, &QSpinBox::valueChanged, this, [this](int page) { showPreviewPage(page - 1); });
    return panel;
}

// ---- tree and selection ----

QString TReportDesigner::bandLabel(const Band& band) const
{
    // A group header shows its condition, master and detail bands their dataset. A master band
    // with dataset "Buchungen" reads "Stammdaten: Buchungen"; an empty value leaves the bare
    // caption.
    QString label = bandKindCaption(band.kind);
    if (band.kind == BandKind::GroupHeader && !band.condition.isEmpty())
        label += QStringLiteral(": ") + band.condition;
    else if ((band.kind == BandKind::MasterData || band.kind == BandKind::DetailData) && !band.dataset.isEmpty())
        label += QStringLiteral(": ") + band.dataset;
    return label;
}

void TReportDesigner::rebuildTree(const Selection& select)
{
    // Clearing and refilling could report a change of the current item while the nodes do not
    // match the band list yet. The fields would then be loaded for a wrong node.
    QSignalBlocker blocker(m_tree);
    m_tree->clear();
    auto node = [](QTreeWidgetItem* item, NodeKind kind, int band, int object) {
        item->setData(0, KindRole, int(kind));
        item->setData(0, BandRole, band);
        item->setData(0, ObjectRole, object);
        return item;
    };
    // The report and page nodes must stay the first two; bandItem() counts the bands from the
    // third on.
    m_tree->addTopLevelItem(node(new QTreeWidgetItem({QStringLiteral("Bericht")}), NodeKind::Report, -1, -1));
    m_tree->addTopLevelItem(node(new QTreeWidgetItem({QStringLiteral("Seite")}), NodeKind::Page, -1, -1));
    for (int b = 0; b < m_edited.bands.size(); ++b) {
        const Band& band = m_edited.bands[b];
        auto* bandNode = node(new QTreeWidgetItem({bandLabel(band)}), NodeKind::Band, b, -1);
        for (int o = 0; o < band.objects.size(); ++o) {
            auto* item = node(new QTreeWidgetItem({objectLabel(band.objects[o])}), NodeKind::Object, b, o);
            item->setToolTip(0, band.objects[o].text);
            bandNode->addChild(item);
        }
        m_tree->addTopLevelItem(bandNode);
    }
    m_tree->expandAll();
    blocker.unblock();
    // The parameter hides the method of the same name, hence this->. Selecting comes last because
    // it loads the fields and paints the page from the finished tree.
    this->select(select);
}

QTreeWidgetItem* TReportDesigner::reportItem() const { return m_tree->topLevelItem(0); }
QTreeWidgetItem* TReportDesigner::pageItem() const { return m_tree->topLevelItem(1); }

QTreeWidgetItem* TReportDesigner::bandItem(int bandIndex, int objectIndex) const
{
    // Band 0 is top-level item 2, after the report and page nodes. An index past the end yields
    // nullptr, which select() turns into the report node.
    QTreeWidgetItem* band = bandIndex >= 0 ? m_tree->topLevelItem(bandIndex + 2) : nullptr;
    if (!band || objectIndex < 0)
        return band;
    return band->child(objectIndex);
}

void TReportDesigner::select(const Selection& selection)
{
    QTreeWidgetItem* item = nullptr;
    switch (selection.kind) {
    case NodeKind::Report: item = reportItem(); break;
    case NodeKind::Page: item = pageItem(); break;
    case NodeKind::Band: item = bandItem(selection.band); break;
    case NodeKind::Object: item = bandItem(selection.band, selection.object); break;
    }
    // A node that does not exist falls back to the report, so there is always a current item to
    // show.
    m_tree->setCurrentItem(item ? item : reportItem());
    // The tree sends its signal only when the current item really changes, so the call makes sure
    // that fields and preview are renewed in either case. After a real change the steps run twice
    // with the same result.
    onSelectionChanged();
}

TReportDesigner::Selection TReportDesigner::selection() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return {};
    return {NodeKind(item->data(0, KindRole).toInt()), item->data(0, BandRole).toInt(), item->data(0, ObjectRole).toInt()};
}

// With a text object selected this is the band it lies in; for the report and page nodes it is
// nullptr. The pointer must not be kept across an insertion into or removal from the band list.
Band* TReportDesigner::selectedBand()
{
    const int band = selection().band;
    return band >= 0 && band < m_edited.bands.size() ? &m_edited.bands[band] : nullptr;
}

// Returns nullptr unless an object node is selected and both of its indices still fit the lists.
// The pointer is good only until the object list changes.
TextObject* TReportDesigner::selectedObject()
{
    const Selection current = selection();
    Band* band = selectedBand();
    if (current.kind != NodeKind::Object || !band || current.object < 0 || current.object >= band->objects.size())
        return nullptr;
    return &band->objects[current.object];
}

void TReportDesigner::onSelectionChanged()
{
    const NodeKind kind = selection().kind;
    m_pages->setCurrentIndex(int(kind));
    loadFields();
    updateActions();
    renderPreview();
}

// Report and page fields are loaded for each selection, band and object fields only when there is
// such a selection. The method must not return early, because m_loading would stay set and later
// edits would be ignored.
void TReportDesigner::loadFields()
{
    m_loading = true;
    const reports::ReportOptions& options = m_edited.options;
    m_name->setText(options.name);
    m_author->setText(options.author);
    const QString parts[] = {options.versionMajor, options.versionMinor, options.versionRelease, options.versionBuild};
    for (int i = 0; i < 4; ++i)
        m_versionParts[i]->setText(parts[i]);
    m_changed->setText(timeText(options.changed));

    const reports::PageSettings& page = m_edited.page;
    m_landscape->setChecked(page.landscape);
    const double margins[] = {page.marginLeft, page.marginTop, page.marginRight, page.marginBottom};
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setValue(margins[i]);

    if (const Band* band = selectedBand()) {
        m_bandKind->setText(bandKindCaption(band->kind));
        m_bandHeight->setValue(band->height);
        m_condition->setText(band->condition);
        m_dataset->setText(band->dataset);
        // A disabled field still shows its value, and the band keeps it.
        m_condition->setEnabled(band->kind == BandKind::GroupHeader || band->kind == BandKind::DetailData);
        m_dataset->setEnabled(band->kind == BandKind::MasterData || band->kind == BandKind::DetailData);
    }
    if (const TextObject* object = selectedObject()) {
        m_text->setText(object->text);
        // Emptying and refilling the box changes its current text several times. m_loading keeps
        // those texts from being written to the object as its style.
        m_style->clear();
        m_style->addItem(QString());  // no style
        for (const reports::ReportStyle& style : m_edited.styles)
            m_style->addItem(style.name);
        // A style the template does not define stays selectable, so loading never drops it.
        if (m_style->findText(object->style) < 0)
            m_style->addItem(object->style);
        m_style->setCurrentIndex(m_style->findText(object->style));
        // An object with none of the three flags, a justified one for example, shows as "Links";
        // its own flags stay until another entry is chosen.
        int alignment = 0;
        for (int i = 0; i < int(std::size(AlignmentChoices)); ++i)
            if (object->alignment & AlignmentChoices[i].flag)
                alignment = i;
        m_alignment->setCurrentIndex(alignment);
        m_format->setText(object->format);
        const QRectF& g = object->geometry;
        const double values[] = {g.left(), g.top(), g.width(), g.height()};
        for (int i = 0; i < 4; ++i)
            m_geometry[i]->setValue(values[i]);
    }
    m_loading = false;
}

void TReportDesigner::updateActions()
{
    const Selection current = selection();
    const bool onBand = current.kind == NodeKind::Band;
    m_deleteBand->setEnabled(onBand);
    m_moveUp->setEnabled(onBand && current.band > 0);
    // The last band cannot move down: with three bands the action is off at index 2.
    m_moveDown->setEnabled(onBand && current.band < m_edited.bands.size() - 1);
    // Also possible from a text object; the new text then goes into the same band.
    m_addObject->setEnabled(onBand || current.kind == NodeKind::Object);
    m_deleteObject->setEnabled(current.kind == NodeKind::Object);
}

QWidget* TReportDesigner::propertyField(const QString& name) const
{
    // Searches the page now shown and nothing else, so the matching node must be selected first;
    // otherwise the result is nullptr.
    return m_pages->currentWidget()->findChild<QWidget*>(name);
}

// ---- editing ----

void TReportDesigner::refreshCurrentLabel()
{
    // Only the label is rewritten. Rebuilding the tree here would reload the field in which the
    // user is typing.
    QTreeWidgetItem* item = m_tree->currentItem();
    if (const TextObject* object = selectedObject()) {
        item->setText(0, objectLabel(*object));
        item->setToolTip(0, object->text);
    }
    else if (const Band* band = selectedBand())
        item->setText(0, bandLabel(*band));
}

// A change of the band list or of a band's objects: the tree is built anew.
void TReportDesigner::changeStructure(const Selection& select)
{
    // Needs no repainting of its own, since selecting a node at the end of rebuildTree() paints
    // the preview.
    markModified();
    rebuildTree(select);
}

// The place of a kind in the usual listing: detail bands follow their master band.
static int listingRank(BandKind kind)
{
    // Doubled ranks leave an odd number free after each kind. If MasterData had the value 3, it
    // would rank 6, a detail band 7 and the kind with value 4 would rank 8.
    if (kind == BandKind::DetailData)
        return int(BandKind::MasterData) * 2 + 1;
    return int(kind) * 2;
}

void TReportDesigner::addBand(BandKind kind)
{
    // Ends up behind the last band whose rank is not higher, so a second band of a kind follows
    // the first. With bands ranked 0, 6 and 14, a new one of rank 7 gets index 2. An empty list
    // gives 0.
    int at = 0;
    for (int i = 0; i < m_edited.bands.size(); ++i)
        if (listingRank(m_edited.bands[i].kind) <= listingRank(kind))
            at = i + 1;
    Band band;
    band.kind = kind;
    band.height = 10;
    m_edited.bands.insert(at, band);
    changeStructure({NodeKind::Band, at});
}

void TReportDesigner::deleteBand()
{
    const Selection current = selection();
    if (current.kind != NodeKind::Band || !selectedBand())
        return;
    m_edited.bands.removeAt(current.band);
    if (m_edited.bands.isEmpty())
        changeStructure({NodeKind::Page});
    else
        changeStructure({NodeKind::Band, std::min(current.band, int(m_edited.bands.size()) - 1)});
}

void TReportDesigner::addObject()
{
    Band* band = selectedBand();
    if (!band)
        return;
    TextObject object;
    object.text = QStringLiteral("Text");
    // The height follows the band within 1 to 5 mm: a band of 10 mm gives 5, one of 3 mm gives 3
    // and one of height 0 gives 1.
    object.geometry = QRectF(0, 0, 40, std::clamp(band->height, 1.0, 5.0));
    // The first style of the template serves as default; without styles the name stays empty.
    if (!m_edited.styles.isEmpty())
        object.style = m_edited.styles.first().name;
    band->objects.append(object);
    // The tree still holds the old nodes while the arguments are evaluated, and appending an
    // object does not shift band indices, so selection().band is still right.
    changeStructure({NodeKind::Object, selection().band, int(band->objects.size()) - 1});
}

void TReportDesigner::deleteObject()
{
    const Selection current = selection();
    // A result here also proves both indices valid, so the lists below can be accessed directly.
    if (!selectedObject())
        return;
    QList<TextObject>& objects = m_edited.bands[current.band].objects;
    objects.removeAt(current.object);
    // After the last object is gone the selection moves up to the band. Otherwise it stays at the
    // same position or goes to the new last object.
    if (objects.isEmpty())
        changeStructure({NodeKind::Band, current.band});
    else
        changeStructure({NodeKind::Object, current.band, std::min(current.object, int(objects.size()) - 1)});
}

void TReportDesigner::moveBandUp()
{
    const Selection current = selection();
    if (current.kind != NodeKind::Band || current.band <= 0 || current.band >= m_edited.bands.size())
        return;
    m_edited.bands.swapItemsAt(current.band, current.band - 1);
    // The selection travels with the band, so repeated clicks carry it further up.
    changeStructure({NodeKind::Band, current.band - 1});
}

void TReportDesigner::moveBandDown()
{
    const Selection current = selection();
    // The same bounds as in updateActions(), checked again because the swap needs a valid index
    // below.
    if (current.kind != NodeKind::Band || current.band < 0 || current.band >= m_edited.bands.size() - 1)
        return;
    m_edited.bands.swapItemsAt(current.band, current.band + 1);
    changeStructure({NodeKind::Band, current.band + 1});
}

void TReportDesigner::reject()
{
    // Without changes the window closes at once. With changes only Yes discards them; another
    // answer keeps the window open.
    if (m_modified
        && messages().confirm(QStringLiteral("Änderungen verwerfen?"), MsgButton::Yes | MsgButton::No, MsgButton::No)
               != MsgButton::Yes)
        return;
    TBaseDialog::reject();
}

// ---- preview ----

// The scale at which the whole page fits into the preview area.
double TReportDesigner::fittingDotsPerMm() const
{
    const QSizeF paper = m_edited.page.paperSize();
    const QSize area = m_scroll->viewport()->size() - QSize(2 * PreviewMargin, 2 * PreviewMargin);
    // The smaller ratio makes both sides fit. For paper of 210 x 297 mm and a free area of 600 x
    // 891 pixels these are 2.86 and 3.0, so 2.86 is used. An area of 384 x 284 would give 0.96;
    // the minimum of 1.5 applies and the page has to be scrolled.
    return std::max(MinDotsPerMm, std::min(area.width() / paper.width(), area.height() / paper.height()));
}

bool TReportDesigner::eventFilter(QObject* watched, QEvent* event)
{
    // Painting is repeated only when the scale really changes. While the minimum scale applies,
    // resizing the window therefore costs no new rendering.
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize
        && std::abs(fittingDotsPerMm() - m_dotsPerMm) > 0.01)
        renderPreview();
    return TBaseDialog::eventFilter(watched, event);
}

void TReportDesigner::showPreviewPage(int index)
{
    m_previewPage = index;
    renderPreview();
}

// Paints the chosen page and outlines the selected band or text object wherever it appears.
void TReportDesigner::renderPreview()
{
    // Built anew on each call, so the page count and layout reflect the latest edit.
    const ReportRenderer renderer(m_edited, m_sample);
    const int count = renderer.pageCount();
    // An edit can shorten the report below the page last shown. At least one page is required,
    // because std::clamp needs an upper bound that is not below the lower one.
    m_previewPage = std::clamp(m_previewPage, 0, count - 1);
    {
        // Both setters can change the value, whose signal leads through showPreviewPage() back
        // into this method.
        QSignalBlocker blocker(m_pageChooser);
        m_pageChooser->setMaximum(count);
        m_pageChooser->setValue(m_previewPage + 1);
    }
    m_pageCountLabel->setText(QStringLiteral("von %1").arg(count));

    // Remembered for eventFilter(), which compares the scale of the painted page with the one that
    // would fit now.
    m_dotsPerMm = fittingDotsPerMm();
    const QSizeF paper = m_edited.page.paperSize();
    QImage image(QSize(int(std::lround(paper.width() * m_dotsPerMm)), int(std::lround(paper.height() * m_dotsPerMm))),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderer.paintPage(painter, m_previewPage, m_dotsPerMm);

    const Band* band = selectedBand();
    const TextObject* object = selectedObject();
    painter.setPen(QPen(QColor(0, 90, 220), 1.5, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    const QRectF content = m_edited.page.contentRect();
    for (const reports::PlacedBand& placed : renderer.pages().value(m_previewPage).bands) {
        // Compares addresses, not contents, so that two bands with equal settings stay distinct.
        // This depends on the placed bands pointing into m_edited, where selectedBand() points as
        // well.
        if (!band || placed.band != band)
            continue;
        // Object positions are relative to their band. With a left margin of 10, a band placed at
        // 30 and an object at (5, 2) of 40 x 5 mm, the outline starts at (15, 32) mm; at 2 dots
        // per mm that is pixel (30, 64) with a size of 80 x 10. Without an object the whole band
        // is outlined across the content width.
        const QRectF mm = object ? object->geometry.translated(m_edited.page.marginLeft, placed.top)
                                 : QRectF(content.left(), placed.top, content.width(), band->height);
        painter.drawRect(QRectF(mm.topLeft() * m_dotsPerMm, mm.size() * m_dotsPerMm));
    }
    painter.setPen(QPen(Qt::darkGray, 0));
    // One pixel less on the right and at the bottom, because drawRect() would put those edges just
    // outside the image.
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    // Painting must be finished before the image is copied and turned into a pixmap.
    painter.end();

    m_preview = image;
    m_previewView->setPixmap(QPixmap::fromImage(m_preview));
    // The size hint covers the pixmap and the grey margin; without this step the label would keep
    // the size of the earlier page.
    m_previewView->resize(m_previewView->sizeHint());
}
