/*
 * Draws a palette-letter picture into an ARGB image. Each palette entry is a letter, one separator
 * character, then a colour name that QColor parses; the list ends at a null pointer. Pixels whose
 * letter is not in the palette stay transparent.
 */
#include "platform/qt/PaletteImage.h"

#include <QColor>
#include <map>

QImage PaletteImage(const CToolBarImage& image) {
    std::map<char, QRgb> colours;
    for (const char* const* entry = image.palette; *entry; ++entry)
        colours[(*entry)[0]] = QColor(QString::fromLatin1(*entry + 2)).rgb();
    QImage picture(image.width, image.height, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            auto it = colours.find(image.rows[y][x]);
            if (it != colours.end()) picture.setPixel(x, y, it->second);
        }
    return picture;
}
