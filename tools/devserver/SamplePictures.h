#pragma once

#include <QByteArray>
#include <QString>

namespace devserver {

// The sample pictures the devserver serves, drawn at start as PNGs. Text is drawn only
// when a GUI application object exists (fonts need one); the shapes always are.
class SamplePictures {
public:
    static QByteArray welcome();                                   // 640 x 1136 launch picture
    static QByteArray activity(const QString &title, int variant); // 600 x 800 activity page
    static QByteArray button(const QString &text);                 // 300 x 80 entry button
    static QByteArray avatar(const QString &name, int variant);    // 160 x 160 head picture
    static QByteArray article(const QString &title, int variant);  // 514 x 320 article picture
    static QByteArray dish(const QString &name, int variant);      // 290 x 220 dish on a plate
    static QByteArray resourceIcon(int variant);                   // 290 x 280 resource cover
};

} // namespace devserver
