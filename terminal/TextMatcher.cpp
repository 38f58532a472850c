#include "terminal/TextMatcher.h"

#include "terminal/LiteralEngine.h"
#include "terminal/RegexEngine.h"

bool CTextMatcher::Compile(std::string_view pattern, CMatchOptions options, CPatternError* error) {
    m_pEngine.reset();
    m_bGaveUp = false;
    if (pattern.empty()) return true;
    const bool foldCase = !options.matchCase;
    // Plain text is looked for in the bytes themselves where it can be: no line needs reading
    // as units.
    if (!options.regex) m_pEngine = CLiteralEngine::Create(pattern, foldCase);
    if (!m_pEngine) m_pEngine = CRegexEngine::Create(pattern, !options.regex, foldCase, error);
    return m_pEngine != nullptr;
}

bool CTextMatcher::FindNext(CMatchSubject& subject, size_t& cursor, CTextRange& match) {
    if (!m_pEngine) return false;
    const EMatchResult result = m_pEngine->Find(subject, cursor, match);
    if (result == EMatchResult::GaveUp) m_bGaveUp = true;
    return result == EMatchResult::Found;
}
