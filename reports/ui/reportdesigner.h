#pragma once

#include "reports/engine/reportdata.h"
#include "reports/engine/reporttemplate.h"
#include "widgets/basedialog.h"

#include <QImage>
#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The report designer ("Report-Designer - <name>"): the band tree on the left, a live preview
// of one page rendered with the sample data in the middle and the properties of the selected
// node on the right. It works on its own copy of the template. Deliberately it has no page
// deletion, no new report and no loading or saving of files: templates reach the database
// only through SaveReport.
class TReportDesigner : public TBaseDialog
{
    Q_OBJECT
public:
    // What a node of the band tree stands for.
    enum class NodeKind { Report, Page, Band, Object };

    TReportDesigner(const reports::ReportTemplate& report, const reports::ReportData& sample,
                    QWidget* parent = nullptr);

    // Opens the designer modally on a copy of the template; on "Übernehmen" copies the edited
    // template back. Returns whether the template was changed.
    static bool Design(reports::ReportTemplate& report, const reports::ReportData& sample, QWidget* parent = nullptr);

    // The German name of a band kind ("Stammdaten").
    static QString bandKindCaption(reports::BandKind kind);

    const reports::ReportTemplate& edited() const { return m_edited; }
    bool isModified() const { return m_modified; }
    QTreeWidget* tree() const { return m_tree; }
    // The property field of that object name on the shown property page ("edText", "sbHoehe"),
    // or nullptr when the page has no such field.
    QWidget* propertyField(const QString& name) const;
    // The tree node of a band or of a text object (objectIndex -1 for the band itself).
    QTreeWidgetItem* bandItem(int bandIndex, int objectIndex = -1) const;
    QTreeWidgetItem* reportItem() const;
    QTreeWidgetItem* pageItem() const;
    // The preview as shown: the chosen page (0-based) of the edited template.
    const QImage& previewImage() const { return m_preview; }
    int previewPage() const { return m_previewPage; }
    void showPreviewPage(int index);

public slots:
    // Adds a band of that kind behind the last band of the same or an earlier kind and selects it.
    void addBand(reports::BandKind kind);
    void deleteBand();
    // Adds a text object to the selected band (or to the band of the selected object).
    void addObject();
    void deleteObject();
    void moveBandUp();
    void moveBandDown();
    // "Abbrechen": when modified, asks "Änderungen verwerfen?" first.
    void reject() override;

protected:
    // Keeps the preview fitted to its area when the window is resized.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Selection {
        NodeKind kind = NodeKind::Report;
        int band = -1;
        int object = -1;
    };

    reports::ReportTemplate m_edited;
    reports::ReportData m_sample;
    bool m_modified = false;
    bool m_loading = false;   // true while the fields are filled from the template
    QImage m_preview;
    int m_previewPage = 0;
    double m_dotsPerMm = 0;   // the preview's scale in pixels per millimetre

    QTreeWidget* m_tree = nullptr;
    QStackedWidget* m_pages = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_previewView = nullptr;
    QSpinBox* m_pageChooser = nullptr;
    QLabel* m_pageCountLabel = nullptr;
    QAction* m_addBand = nullptr;
    QAction* m_deleteBand = nullptr;
    QAction* m_addObject = nullptr;
    QAction* m_deleteObject = nullptr;
    QAction* m_moveUp = nullptr;
    QAction* m_moveDown = nullptr;

    // Report options.
    QLineEdit* m_name = nullptr;
    QLineEdit* m_author = nullptr;
    QLineEdit* m_versionParts[4] = {};
    QLabel* m_changed = nullptr;
    // Page.
    QCheckBox* m_landscape = nullptr;
    QDoubleSpinBox* m_margins[4] = {};
    // Band.
    QLabel* m_bandKind = nullptr;
    QDoubleSpinBox* m_bandHeight = nullptr;
    QLineEdit* m_condition = nullptr;
    QLineEdit* m_dataset = nullptr;
    // Text object.
    QLineEdit* m_text = nullptr;
    QComboBox* m_style = nullptr;
    QComboBox* m_alignment = nullptr;
    QLineEdit* m_format = nullptr;
    QDoubleSpinBox* m_geometry[4] = {};

    void createActions();
    QWidget* createReportPage();
    QWidget* createPagePage();
    QWidget* createBandPage();
    QWidget* createObjectPage();
    QWidget* createPreview();

    Selection selection() const;
    reports::Band* selectedBand();
    reports::TextObject* selectedObject();
    void rebuildTree(const Selection& select);
    void select(const Selection& selection);
    QString bandLabel(const reports::Band& band) const;
    void onSelectionChanged();
    void loadFields();
    void updateActions();

    // Applies one field edit to the template: marks it modified (which stamps the change
    // time), refreshes the current tree label and the preview.
    template <class Edit>
    void change(Edit edit);
    void markModified();
    void changeStructure(const Selection& select);
    void refreshCurrentLabel();
    double fittingDotsPerMm() const;
    void renderPreview();
};

// The design entry point of the report screens: opens the designer on the report with the
// screen's prepared data. Returns whether the template was changed (then SaveReport stores it).
bool DesignReport(reports::ReportTemplate& report, const reports::ReportData& sample, QWidget* parent = nullptr);
