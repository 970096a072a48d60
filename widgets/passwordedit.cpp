/*
 * Masks typed characters with asterisks (code 42) and offers no context menu.
 */
#include "widgets/passwordedit.h"

TPasswordEdit::TPasswordEdit(QWidget* parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    setContextMenuPolicy(Qt::NoContextMenu);
}
