#pragma once

#include <QPushButton>
#include <QToolButton>

// The kinds of the program's buttons: each gives a symbol and a default caption, so the
// same action looks the same in every window.
enum class TButtonKind {
    btnCustom, btnAbbrechen, btnAktuallisieren, btnAnlegen, btnAusschneiden, btnBearbeiten, btnBeenden,
    btnDrucken, btnEinfuegen, btnErster, btnExportieren, btnFiltern, btnHelfen, btnImportieren,
    btnInformation, btnKopieren, btnLetzer, btnLoeschen, btnNaechster, btnOeffnen, btnSchliessen,
    btnSenden, btnSichern, btnSpeichern, btnSuchen, btnStarten, btnUebernehmen, btnVerbuchen,
    btnVorheriger, btnVorschau,
};

// The default caption of a kind ("&Abbrechen"); empty for btnCustom.
QString ButtonKindCaption(TButtonKind kind);
// The name of the kind's symbol ("btnAbbrechen"; btnStarten shares "btnUebernehmen");
// empty for btnCustom.
QString ButtonKindSymbolName(TButtonKind kind);
// The kind's symbol: the desktop theme's icon for the action, else the style's. Null for
// btnCustom.
QIcon ButtonKindSymbol(TButtonKind kind);

// A push button of a kind. New buttons are btnCustom, show their caption and do not take
// the default caption. Setting the kind loads its symbol; the caption is then cleared when
// the button shows none, or set to the kind's default when the button takes it.
class TKindButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TKindButton(QWidget* parent = nullptr);
    // A button of the kind that shows the kind's default caption.
    TKindButton(TButtonKind kind, QWidget* parent);

    TButtonKind kind() const { return m_kind; }
    void setKind(TButtonKind kind);
    bool showsCaption() const { return m_showCaption; }
    void setShowsCaption(bool shows);
    bool takesDefaultCaption() const { return m_defaultCaption; }
    void setTakesDefaultCaption(bool takes);

private:
    void apply();

    TButtonKind m_kind = TButtonKind::btnCustom;
    bool m_showCaption = true;
    bool m_defaultCaption = false;
};

// The small kind: no border, the symbol only unless a caption is asked for; the caption
// becomes the tool tip.
class TKindToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TKindToolButton(TButtonKind kind, QWidget* parent = nullptr);

    TButtonKind kind() const { return m_kind; }
    void setKind(TButtonKind kind);

private:
    TButtonKind m_kind;
};
