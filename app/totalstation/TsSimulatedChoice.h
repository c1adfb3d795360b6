#pragma once
// The main menu's test aid (Ctrl+T): connects a simulated instrument of a chosen model and
// configuration, or, with a simulated one connected, lets its link be lost and come back.
//
// User-interface thread only.

// With a simulated instrument current: event 9 (link back) when its link is marked lost, else
// event 8 (link lost). Otherwise the model menu ("Tk9", "KRX", "KVN100", "KVN120",
// "KVN150/170"), for "KVN120" and "KVN150/170" the configuration ("Robotic", "Tenacor", and for
// "KVN120" "Servo-Only"), and the simulated instrument made current and announced to the main
// window. False when a menu was cancelled.
bool ChooseSimulatedInstrument();
