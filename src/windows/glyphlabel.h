#pragma once

#include <QLabel>

// A label whose one-character caption is a symbol of the Webdings font: "0" minimise, "1" maximise,
// "2" restore, "r" close, "3"/"4" left/right and "5"/"6" up/down triangles. The caption stays the
// state value (windows compare it, toggle "1" and "2"); the symbol is drawn as a vector shape in the
// label's text colour, since the symbol font is not available everywhere. Other captions show as text.
class TQvGlyphLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvGlyphLabel)

public:
    explicit TQvGlyphLabel(const QString &glyph, QWidget *parent = nullptr);

    // Whether the caption is one of the symbols above.
    static bool IsSymbol(const QString &glyph);

protected:
    void paintEvent(QPaintEvent *event) override;
};
