#pragma once

#include <QColor>
#include <QDialog>
#include <functional>

class QPlainTextEdit;
class QProgressBar;
class TKindButton;
class TFormBehaviour;

// The log window of long operations that report line by line (terminal synchronisation,
// template update, imports): a progress bar above the coloured lines and one button,
// "Abbrechen" while the work runs and "Schließen" when it is finished. The button closes the
// window in both states; pressed as "Abbrechen" it sets the cancel flag, which the work
// routine checks.
class TViewWork : public QDialog
{
    Q_OBJECT
public:
    explicit TViewWork(QWidget* parent = nullptr);

    // The work routine; called once right after the window has been shown by Show().
    std::function<void()> OnRun;

    // Clears the lines, sets the progress to 0, the button to "Abbrechen" and the cancel
    // flag to false, and shows the window modally until it is closed. Returns the dialog result.
    int Show();
    void SetMaximum(int maximum);
    // Takes the position only when it lies between 0 and the maximum; lets events run.
    void SetProgress(int position);
    // Appends a line in the colour and scrolls to it; lets events run.
    void AddLine(const QString& text, const QColor& colour = Qt::black);
    // The work is done: the button becomes "Schließen".
    void Finished();
    // True after the user pressed the button while it read "Abbrechen" (or closed the window).
    bool Cancelled() const { return m_cancelled; }
    // Restores the stored placement before the window is shown the first time.
    void setVisible(bool visible) override;

    QProgressBar* progressBar() const { return m_bar; }
    QPlainTextEdit* lines() const { return m_lines; }
    TKindButton* button() const { return m_button; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void run();
    void buttonPressed();

    TFormBehaviour* m_behaviour;
    QProgressBar* m_bar;
    QPlainTextEdit* m_lines;
    TKindButton* m_button;
    bool m_cancelled = false;
    bool m_finished = false;
    bool m_runPending = false;
};
