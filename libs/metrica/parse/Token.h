#pragma once
// The value of one token or grammar symbol of the expression languages.

struct MetricaToken {
  double number;  // the value, in the language's output unit once reduced
  int unit;       // a unit word's unit number
  int digits;     // digits of an integer token (a leading sign is not a digit)
  int text;       // a text token: its index in the parse's text list
};
