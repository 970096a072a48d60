/*
 * Gives buttons their symbol and caption from one table, keyed by the button's kind. The three
 * ButtonKind functions look a kind up through lookOf and answer with something empty when it has
 * no row. Both button classes draw on them: TKindButton runs apply after every change of kind or
 * caption setting, while TKindToolButton sets symbol, text and tool tip directly in setKind.
 */
#include "widgets/kindbutton.h"

#include <QApplication>
#include <QStyle>

namespace {

// One row of the table. The symbol name is independent of the kind's own name and may be shared,
// as btnStarten and btnUebernehmen do; the theme icon is tried before the fallback picture.
struct KindLook
{
    TButtonKind kind;
    const char* symbol;
    // UTF-8 text, because of captions such as "&Löschen"; the ampersand marks the shortcut letter.
    // The symbol and theme names are plain ASCII and are read as Latin-1.
    const char* caption;
    const char* themeIcon;
    QStyle::StandardPixmap fallback;
};

// Symbols come from the desktop's icon theme by the freedesktop names of the actions;
// where the theme has none, the style's own pictures stand in.
const KindLook kLooks[] = {
    {TButtonKind::btnAbbrechen, "btnAbbrechen", "&Abbrechen", "dialog-cancel", QStyle::SP_DialogCancelButton},
    {TButtonKind::btnAktuallisieren, "btnAktuallisieren", "&Aktuallisieren", "view-refresh", QStyle::SP_BrowserReload},
    {TButtonKind::btnAnlegen, "btnAnlegen", "&Anlegen", "document-new", QStyle::SP_FileIcon},
    {TButtonKind::btnAusschneiden, "btnAusschneiden", "&Ausschneiden", "edit-cut", QStyle::SP_DialogDiscardButton},
    {TButtonKind::btnBearbeiten, "btnBearbeiten", "&Bearbeiten", "document-edit", QStyle::SP_FileDialogDetailedView},
    {TButtonKind::btnBeenden, "btnBeenden", "&Beenden", "application-exit", QStyle::SP_DialogCloseButton},
    {TButtonKind::btnDrucken, "btnDrucken", "&Drucken", "document-print", QStyle::SP_FileDialogContentsView},
    {TButtonKind::btnEinfuegen, "btnEinfuegen", "&Einfügen", "edit-paste", QStyle::SP_FileDialogNewFolder},
    {TButtonKind::btnErster, "btnErster", "&Erster Datensatz", "go-first", QStyle::SP_MediaSkipBackward},
    {TButtonKind::btnExportieren, "btnExportieren", "&Exportieren", "document-export", QStyle::SP_ArrowRight},
    {TButtonKind::btnFiltern, "btnFiltern", "&Filtern", "view-filter", QStyle::SP_FileDialogListView},
    {TButtonKind::btnHelfen, "btnHilfe", "&Hilfe", "help-contents", QStyle::SP_DialogHelpButton},
    {TButtonKind::btnImportieren, "btnImportieren", "&Importieren", "document-import", QStyle::SP_ArrowLeft},
    {TButtonKind::btnInformation, "btnInformation", "&Information", "dialog-information", QStyle::SP_MessageBoxInformation},
    {TButtonKind::btnKopieren, "btnKopieren", "&Kopieren", "edit-copy", QStyle::SP_FileLinkIcon},
    {TButtonKind::btnLetzer, "btnLetzter", "&Letzter Datensatz", "go-last", QStyle::SP_MediaSkipForward},
    {TButtonKind::btnLoeschen, "btnLoeschen", "&Löschen", "edit-delete", QStyle::SP_TrashIcon},
    {TButtonKind::btnNaechster, "btnNaechster", "&Nächster Datensatz", "go-next", QStyle::SP_MediaSeekForward},
    {TButtonKind::btnOeffnen, "btnOeffnen", "&Öffnen", "document-open", QStyle::SP_DialogOpenButton},
    {TButtonKind::btnSchliessen, "btnSchliessen", "&Schließen", "window-close", QStyle::SP_DialogCloseButton},
    {TButtonKind::btnSenden, "btnSenden", "&Senden", "document-send", QStyle::SP_ArrowUp},
    {TButtonKind::btnSichern, "btnSichern", "&Sichern", "document-save-as", QStyle::SP_DriveHDIcon},
    {TButtonKind::btnSpeichern, "btnSpeichern", "&Speichern", "document-save", QStyle::SP_DialogSaveButton},
    {TButtonKind::btnSuchen, "btnSuchen", "&Suchen", "edit-find", QStyle::SP_FileDialogContentsView},
    {TButtonKind::btnStarten, "btnUebernehmen", "&Starten", "dialog-ok-apply", QStyle::SP_DialogApplyButton},
    {TButtonKind::btnUebernehmen, "btnUebernehmen", "&Übernehmen", "dialog-ok-apply", QStyle::SP_DialogApplyButton},
    {TButtonKind::btnVerbuchen, "btnBearbeiten", "&Verbuchen", "document-edit", QStyle::SP_FileDialogDetailedView},
    {TButtonKind::btnVorheriger, "btnVorheriger", "&Vorheriger Datensatz", "go-previous", QStyle::SP_MediaSeekBackward},
    {TButtonKind::btnVorschau, "btnVorschau", "&Vorschau", "document-print-preview", QStyle::SP_FileDialogInfoView},
};

// Returns nullptr for a kind without a row, which is the case for btnCustom. A new kind needs a
// row in kLooks, or its buttons get neither symbol nor caption.
const KindLook* lookOf(TButtonKind kind)
{
    for (const KindLook& look : kLooks)
        if (look.kind == kind)
            return &look;
    return nullptr;
}

} // namespace

QString ButtonKindCaption(TButtonKind kind)
{
    const KindLook* look = lookOf(kind);
    return look ? QString::fromUtf8(look->caption) : QString();
}

QString ButtonKindSymbolName(TButtonKind kind)
{
    const KindLook* look = lookOf(kind);
    return look ? QString::fromLatin1(look->symbol) : QString();
}

// Falls back on the application's style, so a QApplication must exist before this is called.
QIcon ButtonKindSymbol(TButtonKind kind)
{
    const KindLook* look = lookOf(kind);
    if (!look)
        return {};
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(look->themeIcon));
    return themed.isNull() ? QApplication::style()->standardIcon(look->fallback) : themed;
}

TKindButton::TKindButton(QWidget* parent) : QPushButton(parent) {}

// m_defaultCaption is set before setKind runs, so the first apply already writes the kind's
// caption.
TKindButton::TKindButton(TButtonKind kind, QWidget* parent) : QPushButton(parent), m_defaultCaption(true)
{
    setKind(kind);
}

void TKindButton::setKind(TButtonKind kind)
{
    m_kind = kind;
    apply();
}

void TKindButton::setShowsCaption(bool shows)
{
    m_showCaption = shows;
    apply();
}

void TKindButton::setTakesDefaultCaption(bool takes)
{
    m_defaultCaption = takes;
    apply();
}

// Brings the button into line with the three settings. Hiding the caption clears the text for
// good: when it is shown again, the default comes back only if the button takes it, and a caption
// of the caller's own has to be set anew.
void TKindButton::apply()
{
    // This also holds when a button changes from another kind to btnCustom: the earlier kind's
    // symbol and text stay until the caller replaces them.
    if (m_kind == TButtonKind::btnCustom)
        return;  // a custom button keeps its own symbol and caption
    setIcon(ButtonKindSymbol(m_kind));
    if (!m_showCaption) {
        // The tool tip drops the shortcut mark: "&Drucken" becomes "Drucken". It is not removed
        // when the caption is shown again.
        setToolTip(QString(ButtonKindCaption(m_kind)).remove(QLatin1Char('&')));
        setText(QString());
    } else if (m_defaultCaption) {
        setText(ButtonKindCaption(m_kind));
    }
}

TKindToolButton::TKindToolButton(TButtonKind kind, QWidget* parent) : QToolButton(parent), m_kind(kind)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setKind(kind);
}

// Has no exception for btnCustom, unlike TKindButton: that kind clears symbol, text and tool tip.
void TKindToolButton::setKind(TButtonKind kind)
{
    m_kind = kind;
    setIcon(ButtonKindSymbol(kind));
    // The text is set although the button shows the symbol only, so a caller who changes the tool
    // button style gets the caption.
    setText(ButtonKindCaption(kind));
    setToolTip(QString(ButtonKindCaption(kind)).remove(QLatin1Char('&')));
}
