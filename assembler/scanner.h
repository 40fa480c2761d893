#pragma once

// Entry points of the scanner that flex generates from lexer.l, for CAsmLexer alone.

#include <cstddef>
#include <cstdint>

class CAsmLexer;
typedef void* yyscan_t;

int lc2scan_lex_init_extra(CAsmLexer* lexer, yyscan_t* scanner);
int lc2scan_lex(yyscan_t scanner);
int lc2scan_lex_destroy(yyscan_t scanner);
char* lc2scan_get_text(yyscan_t scanner);
int lc2scan_get_leng(yyscan_t scanner);

/// Sets up the input buffer and the scanner's other memory in advance, so that flex itself never
/// meets an allocation it could not survive. False when memory ran out; lc2scan_lex_destroy frees
/// whatever was taken.
bool PrepareScanner(yyscan_t scanner);

/// Makes the scanner read its input again from the start, in the normal mode, keeping its buffer.
void RewindScanner(yyscan_t scanner);

/// Token values, from the token's text as written.
int32_t DecimalValue(const char* text, size_t length);
int32_t HexValue(const char* text, size_t length);
int32_t BinaryValue(const char* text, size_t length);
int32_t RegisterValue(const char* text, size_t length);
