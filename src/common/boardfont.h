#ifndef QVN_BOARDFONT_H
#define QVN_BOARDFONT_H

#include <QFont>

// The font of the texts drawn on the boards (graph and white board): the
// desktop's face at the size a 9-point font has on a 96 dpi screen, which the
// text boxes are laid out for. Its size is in board units, so a text keeps
// its size next to its box on any device and zoom; a size in points would be
// resolved against the device (a printer's 1,200 dpi) before the
// board-to-page scale applies.
QFont qvn_board_font();

#endif
