/*
 * Sizes the application font in pixels: 9 * 96 / 72 = 12.
 */
#include "common/boardfont.h"

#include <QGuiApplication>

QFont qvn_board_font()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    return font;
}
