// iconrender OUTDIR FILE.svg...         renders each SVG at its own size to OUTDIR/<name>.png
// iconrender --sheet OUT.png FILE.svg... a contact sheet: every icon at 64, 30 and 16 px on
//                                        light and dark grounds, to judge legibility.
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <cstdio>

namespace {

QImage render(QSvgRenderer &svg, QSize size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before painting over it.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    svg.render(&p, QRectF(QPointF(0, 0), size));
    return img;
}

// Stops at the first file that fails and returns 1; images already written stay. OUTDIR must
// exist, as saving does not create it.
int renderAll(const QString &outDir, const QStringList &files)
{
    for (const QString &f : files) {
        QSvgRenderer svg(f);
        if (!svg.isValid()) {
            std::fprintf(stderr, "invalid SVG: %s\n", qPrintable(f));
            return 1;
        }
        // Only the last suffix goes: a.b.svg becomes a.b.png. Files with the same base name in
        // different directories write to the same image, and the last one wins.
        const QString out = outDir + '/' + QFileInfo(f).completeBaseName() + ".png";
        if (!render(svg, svg.defaultSize()).save(out, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}

int sheet(const QString &out, const QStringList &files)
{
    const int cols = 4, cellW = 250, cellH = 84;
    // Rounds up, so 5 files take (5 + 3) / 4 = 2 rows.
    const int rows = (files.size() + cols - 1) / cols;
    QImage img(cols * cellW, rows * cellH, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int i = 0; i < files.size(); ++i) {
        QSvgRenderer svg(files[i]);
        // Cells fill row by row: i = 5 lands at x = 250, y = 84.
        const int x = (i % cols) * cellW, y = (i / cols) * cellH;
        // The right 100 pixels of the cell are the dark ground; the rest keeps the white fill.
        p.fillRect(x + 150, y, 100, cellH, QColor(60, 60, 66));
        p.drawImage(x + 2, y + 2, render(svg, QSize(64, 64)));
        int cx = x + 70;
        // The first pass draws the small sizes on the light ground, and the loop's step then moves
        // cx to the dark one.
        for (int side = 0; side < 2; ++side, cx = x + 156) {
            p.drawImage(cx, y + 6, render(svg, QSize(30, 30)));
            p.drawImage(cx + 36, y + 6, render(svg, QSize(16, 16)));
            p.drawImage(cx + 58, y + 6, render(svg, QSize(24, 24)));
        }
        p.setPen(Qt::black);
        // The baseline at y + 76 puts the name below the large icon, which ends at y + 66.
        p.drawText(x + 70, y + cellH - 8, QFileInfo(files[i]).completeBaseName());
    }
    // Ends painting before the image is saved.
    p.end();
    return img.save(out, "PNG") ? 0 : 1;
}

}

// Exit codes: 0 when all is written, 1 when rendering or saving fails, 2 for too few arguments.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() >= 3 && args[0] == "--sheet")
        return sheet(args[1], args.mid(2));
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: iconrender OUTDIR FILE.svg... | --sheet OUT.png FILE.svg...\n");
        return 2;
    }
    return renderAll(args[0], args.mid(1));
}
