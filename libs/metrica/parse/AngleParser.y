/* Grammar of the angle language. Every angle leaves its value in the output unit. */
%define api.prefix {metrica_angle_}
%define api.value.type {struct MetricaToken}
%code requires {
#include "libs/metrica/parse/Token.h"
}
%code {
#include "libs/metrica/parse/AngleLanguage.h"
int metrica_angle_lex(void);
void metrica_angle_error(const char* message);
// The value stack may grow by plain copies (200 entries doubling up to 10000).
#define METRICA_ANGLE_STYPE_IS_TRIVIAL 1
using namespace metrica::angle;
#define ACT(call) do { if (!(call)) YYABORT; } while (0)
}
%token INTEGER REAL DMS UNIT POWER
%left '+' '-'
%left '*' '/'
%%
input: expr                                        { Context().result = $1.number; }
     ;
expr: expr '+' expr                                { $$.number = $1.number + $3.number; }
    | expr '-' expr                                { $$.number = $1.number - $3.number; }
    | expr '*' expr                                { ACT(Multiply($1, $3, $$)); }
    | expr '/' expr                                { ACT(Divide($1, $3, $$)); }
    | '(' expr ')'                                 { $$ = $2; }
    | '-' angle                                    { $$.number = -$2.number; }
    | angle                                        { $$ = $1; }
    ;
angle: INTEGER INTEGER INTEGER                     { ACT(DegreesMinutesSeconds($1, $2, $3, $$)); }
     | INTEGER ',' INTEGER ',' INTEGER             { ACT(DegreesMinutesSeconds($1, $3, $5, $$)); }
     | INTEGER INTEGER REAL                        { ACT(DegreesMinutesSeconds($1, $2, $3, $$)); }
     | INTEGER ',' INTEGER ',' REAL                { ACT(DegreesMinutesSeconds($1, $3, $5, $$)); }
     | INTEGER INTEGER                             { ACT(DegreesMinutes($1, $2, $$)); }
     | INTEGER REAL                                { ACT(DegreesMinutes($1, $2, $$)); }
     | INTEGER POWER INTEGER POWER INTEGER         { ACT(AngleAtPoint($1, $3, $5, $$)); }
     | INTEGER POWER INTEGER                       { ACT(DirectionToPoint($1, $3, $$)); }
     | REAL UNIT                                   { ACT(Named($1, $2, $$)); }
     | INTEGER UNIT INTEGER UNIT INTEGER UNIT      { ACT(ThreeNamed($1, $2, $3, $4, $5, $6, $$)); }
     | INTEGER UNIT INTEGER UNIT REAL UNIT         { ACT(ThreeNamed($1, $2, $3, $4, $5, $6, $$)); }
     | INTEGER INTEGER UNIT INTEGER UNIT           { ACT(DegreesThenNamed($1, $2, $3, $4, $5, $$)); }
     | INTEGER INTEGER UNIT REAL UNIT              { ACT(DegreesThenNamed($1, $2, $3, $4, $5, $$)); }
     | INTEGER UNIT INTEGER UNIT                   { ACT(TwoNamed($1, $2, $3, $4, $$)); }
     | INTEGER UNIT                                { ACT(Named($1, $2, $$)); }
     | INTEGER                                     { ACT(PlainInteger($1, $$)); }
     | REAL                                        { ACT(PlainReal($1, $$)); }
     | DMS                                         { ACT(DmsValue($1, $$)); }
     | error                                       { YYABORT; }
     ;
%%
