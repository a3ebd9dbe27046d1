// The console as a log sink: a ring of text lines.
#include "core/Console.h"

#include "core/ConsoleVars.h"

CConsole::CConsole(const CSmartPtr<CCommandController>& controller)
    : m_controller(controller),
      m_column(0),
      m_width(WIDTH),
      m_lines(LINES),
      m_currentLine(LINES - 1),
      m_displayLine(LINES - 1),
      m_inputCursor(1),
      m_height(0.0f),
      m_targetHeight(0.0f),
      m_crPending(false) {
    for (int i = 0; i < RING; ++i) m_ring[i] = L' ';
    for (int i = 0; i < 256; ++i) m_input[i] = 0;
    m_input[0] = L']';
    for (int i = 0; i < NOTIFY; ++i) m_notify[i] = Notify{0.0f, 0};
}

// The remainder keeps the sign of n: -1 % 273 is -1, and adding lines gives row 272.
static int RingLine(int n, int lines) {
    int r = n % lines;
    return r < 0 ? r + lines : r;
}

void CConsole::Print(const wchar_t* text) {
    if (!text) return;
    for (const wchar_t* p = text; *p; ++p) {
        // Measures the rest of the word from here. At column 115 a six-letter word would pass 120,
        // so it moves to a new line whole.
        int word = 0;
        while (word < m_width && (unsigned)p[word] > 32) ++word;
        if (word < m_width && m_column + word > m_width) m_column = 0;
        if (m_crPending) {
            // Stepping back makes the opening step below reuse and blank the same line, so text
            // after a carriage return replaces it.
            --m_currentLine;
            m_crPending = false;
        }
        // A line opens when its first character arrives, so a final newline leaves m_currentLine
        // on the finished text.
        if (m_column == 0) {
            if (m_displayLine == m_currentLine) ++m_displayLine;
            ++m_currentLine;
            wchar_t* line = m_ring + RingLine(m_currentLine, m_lines) * m_width;
            for (int i = 0; i < m_width; ++i) line[i] = L' ';
            if (m_currentLine >= 0) {
                m_notify[m_currentLine % NOTIFY].time = cv_consoleNotifyTime.fValue;
                m_notify[m_currentLine % NOTIFY].alpha = 255;
            }
        }
        wchar_t c = *p;
        if (c == L'\n') {
            m_column = 0;
        } else if (c == L'\r') {
            m_column = 0;
            m_crPending = true;
        } else {
            m_ring[RingLine(m_currentLine, m_lines) * m_width + m_column] = c;
            if (++m_column >= m_width) m_column = 0;
        }
    }
}

void CConsole::SetSize(float fraction) {
    if (fraction < 0.1f) fraction = 0.1f;
    if (fraction > 1.0f) fraction = 1.0f;
    m_height = m_targetHeight = fraction;
    cv_consoleSize.SetFloat(fraction);
}

// Numbers a multiple of m_lines apart share a row: m_currentLine - 273 returns the current line's
// text.
CString CConsole::GetLine(int lineNumber) const {
    return CString(m_ring + RingLine(lineNumber, m_lines) * m_width, m_width);
}

CSmartPtr<CConsole>& GetConsole() {
    static CSmartPtr<CConsole> console;
    return console;
}
