// The console: a sink for log lines that keeps a ring of text lines. Nothing
// draws it.
#pragma once

#include "core/Command.h"
#include "core/RefCount.h"

class CConsole : public CRefCountBase {
public:
    enum { WIDTH = 120, LINES = 273, RING = 32768, NOTIFY = 5 };

    explicit CConsole(const CSmartPtr<CCommandController>& controller);
    void Print(const wchar_t* text);
    void SetSize(float fraction);

    // The text of ring line n (WIDTH characters, blank padded).
    CString GetLine(int lineNumber) const;
    int GetCurrentLine() const { return m_currentLine; }
    int GetColumn() const { return m_column; }
    float GetHeight() const { return m_height; }

    struct Notify {
        float time;
        int alpha;
    };
    const Notify& GetNotify(int i) const { return m_notify[i]; }

private:
    CSmartPtr<CCommandController> m_controller;
    int m_column;
    int m_width;
    int m_lines;
    int m_currentLine;
    int m_displayLine;
    wchar_t m_ring[RING];
    wchar_t m_input[256];
    int m_inputCursor;
    float m_height;
    float m_targetHeight;
    Notify m_notify[NOTIFY];
    bool m_crPending;
};

CSmartPtr<CConsole>& GetConsole();
