#pragma once

#include "terminal/cptpreset.h"
#include "widgets/basedialog.h"

#include <optional>

class QComboBox;
class TDateTimeField;

// Edits one timed preset: "Befehl" (the nine commands), "Tag" ("alle Tage" and the seven
// days, Sunday first), "von" and "bis" as times of day. A new preset starts with the first
// command, every day, 00:00 to 23:59.
class TFormPresetEdit : public TBaseDialog
{
    Q_OBJECT
public:
    // preset: the one to change, or nullptr for a new one.
    explicit TFormPresetEdit(const TCptPreset* preset, QWidget* parent = nullptr);

    // Shows the dialog modally; the edited preset on "Übernehmen", nothing on "Abbrechen".
    static std::optional<TCptPreset> Execute(const TCptPreset* preset, QWidget* parent = nullptr);

    // The preset as the fields show it.
    TCptPreset preset() const;

    QComboBox* commandBox() const { return m_command; }
    QComboBox* dayBox() const { return m_day; }
    TDateTimeField* fromField() const { return m_from; }
    TDateTimeField* toField() const { return m_to; }

protected:
    bool validate() override;

private:
    void showPreset(const TCptPreset& preset);

    QComboBox* m_command;
    QComboBox* m_day;
    TDateTimeField* m_from;
    TDateTimeField* m_to;
};
