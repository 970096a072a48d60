#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;
class TUserStore;

// What every window of the program shares: its placement remembered per user under its
// class name, Enter as the next-field key, the look hook on the first paint and F1 for its
// help topic. Attached to a top-level widget, whose lifetime it follows.
class TFormBehaviour : public QObject
{
    Q_OBJECT
public:
    TFormBehaviour(QWidget* window, const QString& className);

    const QString& className() const { return m_className; }
    // The name the placement is kept under; set before the first show. A window that serves
    // several tables keeps one placement per table this way.
    void setClassName(const QString& className) { m_className = className; }
    void setHelpTopic(const QString& topic) { m_helpTopic = topic; }
    const QString& helpTopic() const { return m_helpTopic; }
    // True when no placement was stored: the window was centred on its owner.
    bool placementMissing() const { return m_placementMissing; }
    // True once the first paint has run the look hook.
    bool firstPaintDone() const { return m_firstPaintDone; }

    // Restores the stored placement (or centres the window); called once before the first show.
    void restorePlacement();
    // Called from the window's show event: a window without stored placement is centred
    // once more, now that the size of its frame is known.
    void windowShown();
    // Stores the placement; called when the window closes.
    void savePlacement();
    // Opens the help topic in the help window; false when the window has no topic.
    bool showHelp();

    // The look hook: one routine for every window, run on its first paint (empty until the
    // look editor sets it). It styles the controls of the window by their kind; a control
    // whose dynamic property "tag" (kLookTag, an int, 0 when unset) is negative keeps the
    // look it was given:  edit->setProperty(TFormBehaviour::kLookTag, -1);
    static void setLookHook(std::function<void(QWidget*)> hook);
    static constexpr const char* kLookTag = "tag";
    // A window whose contents change while it is open (the restore window) runs the look
    // hook on every paint of the window instead of the first only.
    void setLookOnEveryPaint(bool every) { m_lookOnEveryPaint = every; }
    bool lookOnEveryPaint() const { return m_lookOnEveryPaint; }
    // The installed look hook (empty when none).
    static const std::function<void(QWidget*)>& lookHook();

signals:
    // After the look hook on the first paint.
    void firstPainted();
    // After the placement was read on the first show: the window may read values of its own
    // under TUserStore::FormKey(className()).
    void placementRead(TUserStore& store);
    // After the placement was written on close: the window may write values of its own there.
    void placementWritten(TUserStore& store);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centreOnOwner();
    void onFirstPaint();
    void applyLook();
    bool onKeyPress(QWidget* target, QKeyEvent* event);
    bool onKeyRelease(QKeyEvent* event);
    bool moveToNextField();
    bool belongsHere(QObject* watched) const;

    QWidget* m_window;
    QString m_className;
    QString m_helpTopic;
    bool m_placementMissing = false;
    bool m_placementRestored = false;
    bool m_shown = false;
    bool m_firstPaintDone = false;
    bool m_lookOnEveryPaint = false;
    bool m_applyingLook = false;
    bool m_enterConsumed = false;
    QPointer<QLineEdit> m_enterKeptBy;
};
