// Texts on screen are shown as they are written, never read as markup.
#pragma once

class QWidget;

namespace kuru {

// Makes every label of the window show its text as plain text. Labels show words, meanings, set,
// user and high-score names and maxims from files or typed by a person; left to guess, a label
// would run such a text as HTML (an <img src=/dev/zero> reads until memory runs out). Called once
// at the end of a window's construction, after its labels exist.
void showTextsPlain(QWidget* window);

} // namespace kuru
