/*
 * Edits one preset in a modal dialog and hands it back by value, so the caller's preset is never
 * changed in place. Construction fills the fields from the given preset or from defaults,
 * validate() settles typed times, and Execute reads the fields only after acceptance.
 */
#include "terminal/ui/formpresetedit.h"

#include "widgets/periodpickers.h"

#include <QComboBox>
#include <QFormLayout>

namespace {

const QString kHelpTopic = QStringLiteral("Terminaleinstellungen.htm");

// A new preset: the first command, every day, the whole day as the fields show it.
TCptPreset newPreset()
{
    TCptPreset preset;
    preset.command = 1;
    preset.from = QTime(0, 0);
    preset.to = QTime(23, 59);
    return preset;
}

} // namespace

TFormPresetEdit::TFormPresetEdit(const TCptPreset* preset, QWidget* parent)
    : TBaseDialog(QStringLiteral("TFormPresetEdit"), parent), m_command(new QComboBox(this)),
      m_day(new QComboBox(this)), m_from(NewTimePicker(this)), m_to(NewTimePicker(this))
{
    setWindowTitle(QStringLiteral("Befehl") + (preset ? QStringLiteral(" ändern") : QStringLiteral(" neu anlegen")));
    setHelpTopic(kHelpTopic);
    m_command->addItems(TCptPreset::CommandNames());
    m_day->addItems(TCptPreset::DayNames());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Befehl"), m_command);
    form->addRow(QStringLiteral("&Tag"), m_day);
    form->addRow(QStringLiteral("&von"), m_from);
    form->addRow(QStringLiteral("b&is"), m_to);
    contentLayout()->addLayout(form);

    // An empty preset is treated like none at all and gets the defaults, though the window title
    // still says it is being changed.
    showPreset(preset && !preset->IsEmpty() ? *preset : newPreset());
    m_command->setFocus(Qt::OtherFocusReason);
}

std::optional<TCptPreset> TFormPresetEdit::Execute(const TCptPreset* preset, QWidget* parent)
{
    TFormPresetEdit dialog(preset, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.preset();
}

void TFormPresetEdit::showPreset(const TCptPreset& preset)
{
    // Commands count from 1 and combo box rows from 0: command 3 is shown as row 2, and preset()
    // adds the 1 again. Days use the row number unchanged.
    m_command->setCurrentIndex(preset.command - 1);
    m_day->setCurrentIndex(preset.day);
    m_from->setTime(preset.from);
    m_to->setTime(preset.to);
}

TCptPreset TFormPresetEdit::preset() const
{
    TCptPreset preset;
    preset.command = m_command->currentIndex() + 1;
    preset.day = m_day->currentIndex();
    preset.from = m_from->time();
    preset.to = m_to->time();
    return preset;
}

bool TFormPresetEdit::validate()
{
    // A time typed but not yet taken is taken now; an impossible one keeps the dialog open.
    return m_from->commit() && m_to->commit();
}
