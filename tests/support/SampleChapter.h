#pragma once

#include <TmwCore/Platform/AttributedString.h>

#include <QString>

namespace TmwTest {

// Deterministic chapter texts for layout tests and benchmarks, about `characters`
// long: paragraphs separated by "\n". The CJK text starts each paragraph with two
// ideographic spaces, as web novels do; the mixed one puts Latin words, digits and a
// character outside the basic plane into CJK prose.
QString latinChapter(int characters, unsigned seed = 1);
QString cjkChapter(int characters, unsigned seed = 1);
QString mixedChapter(int characters, unsigned seed = 1);

// The text with the reader's page attributes: "Arial" at 25 px, lines raised by 20 px,
// the arrow cursor, first lines indented by 10 px, justified.
AttributedString readingText(const QString &text);

} // namespace TmwTest
