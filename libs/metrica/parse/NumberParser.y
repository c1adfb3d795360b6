/* Grammar of the plain-number language. */
%define api.prefix {metrica_number_}
%define api.value.type {double}
%code {
#include <cmath>
#include "libs/metrica/parse/NumberLanguage.h"
int metrica_number_lex(void);
void metrica_number_error(const char* message);
// The value stack may grow by plain copies (200 entries doubling up to 10000).
#define METRICA_NUMBER_STYPE_IS_TRIVIAL 1
}
%token NUMBER
%left '+' '-'
%left '*' '/'
%left '^'
%%
input: expr                 { metrica::number::Context().result = $1; }
     ;
expr: expr '+' expr         { $$ = $1 + $3; }
    | expr '-' expr         { $$ = $1 - $3; }
    | expr '^' expr         { $$ = std::pow($1, $3); }
    | expr '*' expr         { $$ = $1 * $3; }
    | expr '/' expr         { if ($3 == 0) { metrica::number::DivideByZero(); YYABORT; } $$ = $1 / $3; }
    | '(' expr ')'          { $$ = $2; }
    | '-' NUMBER            { $$ = -$2; }
    | NUMBER                { $$ = $1; }
    ;
%%
