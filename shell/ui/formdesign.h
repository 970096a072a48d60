#pragma once

#include "shell/designlook.h"
#include "widgets/baseform.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QEventLoop;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;
class TKindButton;
class TSetup;

// "Design einstellen": the look of every window, shown on a small sample dialog. Each sample
// control has a context menu that changes its look (fonts, colours, borders, 3-D, cursors,
// symbol side, tab style); the master control changes and its siblings follow. "Vorlagen"
// sets the whole sample to one of the two presets. "&Übernehmen" writes the look into the
// section "Design" of the settings file and closes; "&Abbrechen" closes and keeps a change
// in memory until the program ends.
//
// Created once at start-up and kept hidden: its look is the one every window takes on its
// first paint (InstallLookHook); windows never read the settings file for it.
class TFormDesign : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFormDesign(TSetup& setup, QWidget* parent = nullptr);
    ~TFormDesign() override;

    // The look of the sample.
    const TDesignLook& look() const { return m_look; }
    // Sets the whole sample to a look (a preset), with the check marks of the menus.
    void SetLook(const TDesignLook& look);

    // Makes every base window take this window's look on its first paint, for as long as
    // this window exists.
    void InstallLookHook();
    // Shows the window modally; returns when it is closed (it stays, hidden).
    void Execute();
    // "&Übernehmen": writes the look and closes; false (with the message shown) when the
    // settings file could not be written, the window stays open then.
    bool Apply();

    // The font (with its colour) and colour choice; tests replace the dialogs. A chooser
    // returns nothing when the clerk cancelled.
    using FontChooser = std::function<std::optional<TDesignFont>(const TDesignFont& initial, QWidget* parent)>;
    using ColorChooser = std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>;
    void setFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }
    void setColorChooser(ColorChooser chooser) { m_chooseColor = std::move(chooser); }

    // The sample controls, each list with its master first.
    QTabWidget* samplePages() const { return m_pages; }
    QGroupBox* sampleGroupBox() const { return m_groupBox; }
    const QList<QLabel*>& captionFields() const { return m_captions; }
    const QList<QLineEdit*>& editFields() const { return m_edits; }
    QComboBox* sampleComboBox() const { return m_combo; }
    const QList<QToolButton*>& toolButtons() const { return m_toolButtons; }
    TKindButton* applyButton() const { return m_apply; }
    TKindButton* cancelButton() const { return m_cancel; }
    // A command of the context menus or presets by its object name ("actEditFont", ...).
    QAction* command(const QString& name) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createSample();
    QWidget* createSampleFields();
    void createMenus();
    QMenu* contextMenu(QWidget* control);
    QAction* addCommand(QMenu* menu, const char* name, const QString& text, std::function<void()> run,
                        bool checkable = false);
    // After every change: the sample shows the look, the menus its state.
    void showLook();
    void updateCheckMarks();
    void change(const std::function<void(TDesignLook&)>& edit);
    void chooseFont(TDesignFont TDesignLook::*font);
    void chooseColor(int TDesignLook::*color);

    TSetup& m_setup;
    TDesignLook m_look;
    FontChooser m_chooseFont;
    ColorChooser m_chooseColor;
    QEventLoop* m_loop = nullptr;

    QTabWidget* m_pages = nullptr;
    QGroupBox* m_groupBox = nullptr;
    QList<QLabel*> m_captions;
    QList<QLineEdit*> m_edits;
    QComboBox* m_combo = nullptr;
    QList<QToolButton*> m_toolButtons;
    TKindButton* m_apply = nullptr;
    TKindButton* m_cancel = nullptr;
};
