// One tokenised line: the process command line or a console line. The
// tokeniser treats codes 1..32 as blanks, groups "quoted words", skips //
// comments at a token start and drops tokens of 1024 characters or more.
#pragma once

#include "core/CString.h"

class CCommandArgs {
public:
    enum { MAX_ARGS = 80, MAX_TOKEN = 1024 };

    CCommandArgs() : m_count(0) {}

    void Tokenize(const wchar_t* text);
    // Index (1 or more) of the first argument after argument 0 equal to
    // name ignoring case, or -1.
    int Find(const wchar_t* name) const;

    int Count() const { return m_count; }
    int GetCount() const { return m_count; }
    // Argument i; CString::Empty() at or past the count.
    const CString& Arg(int i) const;
    const CString& operator[](int i) const { return Arg(i); }
    // Text from the start of the second token to the end, trailing codes
    // 0..32 removed.
    const CString& RestOfLine() const { return m_rest; }

private:
    int m_count;
    CString m_args[MAX_ARGS];
    CString m_rest;
};

// Returns the next token and moves the position (null once the text is
// exhausted). The token lives in a static buffer that the next call reuses.
const wchar_t* NextToken(const wchar_t*& position);
