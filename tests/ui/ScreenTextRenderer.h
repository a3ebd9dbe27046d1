// The fake renderer of the shared recording renderer, also keeping every
// text drawn at a pixel position, formatted, with its alignment.
#pragma once

#include "tests/support/RecordingRenderer.h"

#include <cstdarg>
#include <string>
#include <vector>

class ScreenTextRenderer : public FakeRenderer
{
public:
    struct ScreenText
    {
        int align;
        float x, y;
        std::wstring text;
    };

    ScreenTextRenderer(int viewW, int viewH) : FakeRenderer(viewW, viewH) {}

    void DrawTextScreen(CTTFont*, int align, float x, float y, const wchar_t* format, ...) override
    {
        wchar_t buffer[4096];
        va_list args;
        va_start(args, format);
        VFormatWide(buffer, 4096, format, args);
        va_end(args);
        screenTexts.push_back({align, x, y, buffer});
    }

    std::vector<ScreenText> screenTexts;
};
