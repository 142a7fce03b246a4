#pragma once

#include <QIcon>

// The small pictures of the dialogs' buttons and headings, drawn in code in the accent colour so
// that they stay sharp at any scale.
namespace QvDialogIcons {

enum class Kind { MoveUp, MoveDown, Back, Forward, Export, Import, Information };

QIcon Icon(Kind kind);

}
