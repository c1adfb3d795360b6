/* Grammar of the length language: every term is taken into the output unit. */
%define api.prefix {metrica_length_}
%define api.value.type {struct MetricaToken}
%code requires {
#include "libs/metrica/parse/Token.h"
}
%code {
#include <cmath>
#include "libs/metrica/parse/LengthLanguage.h"
int metrica_length_lex(void);
void metrica_length_error(const char* message);
// The value stack may grow by plain copies (200 entries doubling up to 10000).
#define METRICA_LENGTH_STYPE_IS_TRIVIAL 1
using namespace metrica::length;
#define ACT(call) do { if (!(call)) YYABORT; } while (0)
}
%token INTEGER REAL UNIT POINT_TO
%left '+' '-'
%left '*' '/'
%left '^'
%%
input: expr                                             { Context().result = $1.number; }
     ;
expr: expr '+' expr                                     { $$.number = $1.number + $3.number; }
    | expr '-' expr                                     { $$.number = $1.number - $3.number; }
    | expr '^' expr                                     { $$.number = std::pow($1.number, $3.number); }
    | expr '*' expr                                     { ACT(Multiply($1, $3, $$)); }
    | expr '/' expr                                     { ACT(Divide($1, $3, $$)); }
    | '(' expr ')'                                      { $$ = $2; }
    | '-' quantity                                      { $$.number = -$2.number; }
    | quantity                                          { $$ = $1; }
    ;
quantity: INTEGER INTEGER '/' INTEGER UNIT              { ACT(InchFraction($1, $2, $4, $5, $$)); }
        | INTEGER UNIT INTEGER UNIT                     { ACT(FeetInches($1, $2, $3, nullptr, nullptr, $4, $$)); }
        | INTEGER UNIT INTEGER INTEGER '/' INTEGER UNIT { ACT(FeetInches($1, $2, $3, &$4, &$6, $7, $$)); }
        | INTEGER INTEGER INTEGER '/' INTEGER UNIT      { ACT(FeetInchFraction($1, $2, $3, $5, $6, $$)); }
        | REAL UNIT                                     { ACT(Named($1, $2, $$)); }
        | INTEGER UNIT                                  { ACT(Named($1, $2, $$)); }
        | INTEGER POINT_TO INTEGER                      { ACT(Distance($1, $3, $$)); }
        | INTEGER                                       { ACT(Plain($1, $$)); }
        | REAL                                          { ACT(Plain($1, $$)); }
        | error                                         { YYABORT; }
        ;
%%
