#pragma once

#include "database/progress.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The small progress window of long operations without a log (the database upgrade, the
// script import): caption, the label "LabelInfo" and a progress bar. Every update lets the
// event loop paint the window (user input waits until the operation is done).
class TFormProgressBar : public QWidget, public IProgress
{
    Q_OBJECT
public:
    // A hidden window captioned "Datenbankaktualisierung"; show() it.
    explicit TFormProgressBar(QWidget* parent = nullptr);

    void setCaption(const QString& caption) override;
    void setLabel(const QString& text) override;
    void setMaximum(qint64 maximum) override;
    void setPosition(qint64 position) override;

    QLabel* labelInfo() const { return m_label; }
    QProgressBar* progressBar() const { return m_bar; }

private:
    QLabel* m_label;
    QProgressBar* m_bar;
    qint64 m_scale = 1;  // positions are divided by it when the maximum exceeds the bar's range
};

// Creates a TFormProgressBar, shown and centred on the screen, for every progress display
// the non-window code asks for. Installed by the program at start.
class WindowProgressFactory : public IProgressFactory
{
public:
    std::unique_ptr<IProgress> create() override;
};

// A progress display with an "Abbrechen" button that calls the cancel handler of its user;
// placed horizontally centred at one third of the screen height. Every update lets the
// event loop run, so the button can be pressed while the work goes on.
class TDlgFortschritsAnzeige : public QDialog, public IProgress
{
    Q_OBJECT
public:
    // A hidden dialog captioned "Fortschritt"; show() it (modeless) while the work runs.
    explicit TDlgFortschritsAnzeige(QWidget* parent = nullptr);

    // Called when the user presses "Abbrechen"; the dialog stays open until its user closes it.
    void setCancelHandler(std::function<void()> handler) { m_onCancel = std::move(handler); }

    void setCaption(const QString& caption) override { setWindowTitle(caption); }
    void setLabel(const QString& text) override;
    void setMaximum(qint64 maximum) override;
    void setPosition(qint64 position) override;

    QPushButton* cancelButton() const { return m_cancel; }
    QProgressBar* progressBar() const { return m_bar; }

protected:
    void showEvent(QShowEvent* event) override;
    // Escape and the window's close button mean "Abbrechen"; closing by code closes.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_label;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    std::function<void()> m_onCancel;
    qint64 m_scale = 1;
};
