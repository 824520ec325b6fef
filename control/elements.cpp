// Chemical elements: the built-in table of the 99 elements, the element
// records of the main input, per-depth abundances, the abundance-change file
// "fort.56", renormalisation to the reference atom and the element tables.
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "control/input.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

// One element of the built-in table.  Masses, the logarithmic abundance sets
// and the potentials are single-precision values (widened where used); the
// abundance column is exact for Z <= 30.  The fluorine mass is kept as
// tabulated (18.918), since it enters the mean molecular mass.
struct Element {
  // Stored by state0 in TYPAT with a blank in front, so helium is held as " He".
  const char* symbol;
  float mass;    // amu
  // Rows from Z = 31 on are written as float literals, so they carry single-precision rounding
  // into this double.
  double abund;  // abundance set 2: number abundance relative to hydrogen
  // state0 replaces this count for Z up to 30 when TEFF is above 30000; heavier elements keep it
  // at any temperature.
  int stages;    // ionisation stages of the LTE balance
  // Becomes 10^(value - 12). The entry -9.99 therefore gives about 1e-22 rather than zero, which
  // keeps the divisions by a default abundance in state0 and print_element defined.
  float loga0;   // abundance set 0, log N(H) = 12
  float loga1;   // abundance set 1
  // potential_class sees the filler values as well: 0 falls in class 1 and 99.99 in class 3.
  float pot[8];  // ionisation potentials, eV (0: no such stage; 99.99: unknown)
};

// The position in the table is the atomic number less one: state0 takes row i - 1 for element i
// and never compares symbols. Rows must stay in order without gaps, and the table must have MELEM
// of them, since a missing last row would be zero-filled with a null symbol and a zero abundance.
constexpr std::array<Element, MELEM> ELEMENTS = {{
    {"H", 1.008f, 1.0, 2, 12.f, 12.f, {13.595f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f}},                      // 1
    {"He", 4.003f, 0.1, 3, 10.93f, 10.93f, {24.58f, 54.4f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f}},                // 2
    {"Li", 6.941f, 1.26e-11, 3, 1.05f, 3.26f, {5.392f, 75.619f, 122.451f, 0.f, 0.f, 0.f, 0.f, 0.f}},      // 3
    {"Be", 9.012f, 2.51e-11, 3, 1.38f, 1.38f, {9.322f, 18.206f, 153.85f, 217.713f, 0.f, 0.f, 0.f, 0.f}},  // 4
    {"B", 10.81f, 5e-10, 4, 2.7f, 2.79f, {8.296f, 25.149f, 37.92f, 259.298f, 340.22f, 0.f, 0.f, 0.f}},    // 5
    {"C",
     12.011f,
     0.000331,
     5,
     8.39f,
     8.43f,
     {11.264f, 24.376f, 47.864f, 64.476f, 391.99f, 489.98f, 0.f, 0.f}},  // 6
    {"N",
     14.007f,
     8.32e-05,
     5,
     7.78f,
     7.83f,
     {14.53f, 29.593f, 47.426f, 77.45f, 97.86f, 551.93f, 667.03f, 0.f}},  // 7
    {"O",
     16.f,
     0.000676,
     5,
     8.66f,
     8.69f,
     {13.614f, 35.108f, 54.886f, 77.394f, 113.87f, 138.08f, 739.11f, 871.39f}},  // 8
    {"F",
     18.918f,
     3.16e-08,
     4,
     4.56f,
     4.56f,
     {17.418f, 34.98f, 62.646f, 87.14f, 114.21f, 157.12f, 185.14f, 953.6f}},  // 9
    {"Ne",
     20.179f,
     0.00012,
     4,
     7.84f,
     7.93f,
     {21.559f, 41.07f, 63.5f, 97.02f, 126.3f, 157.91f, 207.21f, 239.f}},  // 10
    {"Na",
     22.99f,
     2.14e-06,
     4,
     6.17f,
     6.24f,
     {5.138f, 47.29f, 71.65f, 98.88f, 138.37f, 172.09f, 208.44f, 264.16f}},  // 11
    {"Mg",
     24.305f,
     3.8e-05,
     4,
     7.53f,
     7.6f,
     {7.664f, 15.03f, 80.12f, 102.29f, 141.23f, 186.49f, 224.9f, 265.96f}},  // 12
    {"Al",
     26.982f,
     2.95e-06,
     4,
     6.37f,
     6.45f,
     {5.984f, 18.823f, 28.44f, 119.96f, 153.77f, 190.42f, 241.38f, 284.53f}},  // 13
    {"Si",
     28.086f,
     3.55e-05,
     5,
     7.51f,
     7.51f,
     {8.151f, 16.35f, 33.46f, 45.14f, 166.73f, 205.11f, 246.41f, 303.07f}},  // 14
    {"P",
     30.974f,
     2.82e-07,
     5,
     5.36f,
     5.41f,
     {10.484f, 19.72f, 30.156f, 51.354f, 65.01f, 220.41f, 263.31f, 309.26f}},  // 15
    {"S",
     32.06f,
     2.14e-05,
     5,
     7.14f,
     7.12f,
     {10.357f, 23.4f, 35.f, 47.29f, 72.5f, 88.03f, 280.99f, 328.8f}},  // 16
    {"Cl",
     35.453f,
     3.16e-07,
     5,
     5.5f,
     5.5f,
     {12.97f, 23.8f, 39.9f, 53.5f, 67.8f, 96.7f, 114.27f, 348.3f}},  // 17
    {"Ar",
     39.948f,
     2.52e-06,
     5,
     6.18f,
     6.4f,
     {15.755f, 27.62f, 40.9f, 59.79f, 75.f, 91.3f, 124.f, 143.46f}},  // 18
    {"K",
     39.098f,
     1.32e-07,
     5,
     5.08f,
     5.08f,
     {4.339f, 31.81f, 46.f, 60.9f, 82.6f, 99.7f, 118.f, 155.f}},  // 19
    {"Ca",
     40.08f,
     2.29e-06,
     5,
     6.31f,
     6.34f,
     {6.111f, 11.87f, 51.21f, 67.7f, 84.39f, 109.f, 128.f, 147.f}},  // 20
    {"Sc",
     44.956f,
     1.48e-09,
     5,
     3.05f,
     3.15f,
     {6.56f, 12.89f, 24.75f, 73.9f, 92.f, 111.1f, 138.f, 158.7f}},  // 21
    {"Ti",
     47.9f,
     1.05e-07,
     5,
     4.9f,
     4.95f,
     {6.83f, 13.63f, 28.14f, 43.24f, 99.8f, 120.f, 140.8f, 168.5f}},                                  // 22
    {"V", 50.941f, 1e-08, 5, 4.f, 3.93f, {6.74f, 14.2f, 29.7f, 48.f, 65.2f, 128.9f, 151.f, 173.7f}},  // 23
    {"Cr",
     51.996f,
     4.68e-07,
     5,
     5.64f,
     5.64f,
     {6.763f, 16.49f, 30.95f, 49.6f, 73.f, 90.6f, 161.1f, 184.7f}},  // 24
    {"Mn",
     54.938f,
     2.45e-07,
     5,
     5.39f,
     5.43f,
     {7.432f, 15.64f, 33.69f, 53.f, 76.f, 97.f, 119.24f, 196.46f}},  // 25
    {"Fe",
     55.847f,
     3.16e-05,
     5,
     7.45f,
     7.5f,
     {7.87f, 16.183f, 30.652f, 54.8f, 75.f, 99.1f, 125.f, 151.06f}},  // 26
    {"Co",
     58.933f,
     8.32e-08,
     5,
     4.92f,
     4.99f,
     {7.86f, 17.06f, 33.49f, 51.3f, 79.5f, 102.f, 129.f, 157.f}},  // 27
    {"Ni",
     58.7f,
     1.78e-06,
     5,
     6.23f,
     6.22f,
     {7.635f, 18.168f, 35.17f, 54.9f, 75.5f, 108.f, 133.f, 162.f}},  // 28
    {"Cu",
     63.546f,
     1.62e-08,
     5,
     4.21f,
     4.19f,
     {7.726f, 20.292f, 36.83f, 55.2f, 79.9f, 103.f, 139.f, 166.f}},  // 29
    {"Zn",
     65.38f,
     3.98e-08,
     5,
     4.6f,
     4.56f,
     {9.394f, 17.964f, 39.722f, 59.4f, 82.6f, 108.f, 134.f, 174.f}},  // 30
    {"Ga",
     69.72f,
     1.3489633e-09f,
     3,
     2.88f,
     3.04f,
     {6.f, 20.509f, 30.7f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 31
    {"Ge",
     72.6f,
     4.265796e-09f,
     3,
     3.58f,
     3.65f,
     {7.89944f, 15.93462f, 34.058f, 45.715f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 32
    {"As",
     74.92f,
     2.3442281e-10f,
     3,
     2.29f,
     2.3f,
     {9.7887f, 18.5892f, 28.351f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 33
    {"Se",
     78.96f,
     2.2387208e-09f,
     3,
     3.33f,
     3.34f,
     {9.75f, 21.5f, 32.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 34
    {"Br",
     79.91f,
     4.2657963e-10f,
     3,
     2.56f,
     2.54f,
     {11.839f, 21.6f, 35.9f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 35
    {"Kr",
     83.8f,
     1.6982438e-09f,
     3,
     3.28f,
     3.25f,
     {13.995f, 24.559f, 36.9f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 36
    {"Rb",
     85.48f,
     2.511887e-10f,
     3,
     2.6f,
     2.36f,
     {4.175f, 27.5f, 40.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 37
    {"Sr",
     87.63f,
     8.5113816e-10f,
     3,
     2.92f,
     2.87f,
     {5.692f, 11.026f, 43.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 38
    {"Y",
     88.91f,
     1.659587e-10f,
     3,
     2.21f,
     2.21f,
     {6.2171f, 12.2236f, 20.5244f, 60.607f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 39
    {"Zr",
     91.22f,
     4.0738019e-10f,
     3,
     2.59f,
     2.58f,
     {6.6339f, 13.13f, 23.17f, 34.418f, 80.348f, 99.99f, 99.99f, 99.99f}},  // 40
    {"Nb",
     92.91f,
     2.5118864e-11f,
     3,
     1.42f,
     1.46f,
     {6.879f, 14.319f, 25.039f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 41
    {"Mo",
     95.95f,
     9.1201095e-11f,
     3,
     1.92f,
     1.88f,
     {7.099f, 16.149f, 27.149f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 42
    {"Tc",
     99.f,
     1e-24f,
     3,
     -9.99f,
     -9.99f,
     {7.28f, 15.259f, 30.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 43
    {"Ru",
     101.1f,
     6.606935e-11f,
     3,
     1.84f,
     1.75f,
     {7.364f, 16.759f, 28.46f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 44
    {"Rh",
     102.9f,
     1.2302688e-11f,
     3,
     1.12f,
     1.06f,
     {7.46f, 18.07f, 31.049f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 45
    {"Pd",
     106.4f,
     5.011873e-11f,
     3,
     1.69f,
     1.65f,
     {8.329f, 19.419f, 32.92f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 46
    {"Ag",
     107.9f,
     1.7378009e-11f,
     3,
     0.94f,
     1.2f,
     {7.574f, 21.48f, 34.819f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 47
    {"Cd",
     112.4f,
     5.7543994e-11f,
     3,
     1.77f,
     1.71f,
     {8.99f, 16.903f, 37.47f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 48
    {"In",
     114.8f,
     6.606934e-12f,
     3,
     1.6f,
     0.76f,
     {5.784f, 18.86f, 28.029f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 49
    {"Sn",
     118.7f,
     1.3803846e-10f,
     3,
     2.f,
     2.04f,
     {7.342f, 14.627f, 30.49f, 72.3f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 50
    {"Sb",
     121.8f,
     1.0964781e-11f,
     3,
     1.f,
     1.01f,
     {8.639f, 16.5f, 25.299f, 44.2f, 55.7f, 99.99f, 99.99f, 99.99f}},  // 51
    {"Te",
     127.6f,
     1.7378009e-10f,
     3,
     2.19f,
     2.18f,
     {9.0096f, 18.6f, 27.96f, 37.4f, 58.7f, 99.99f, 99.99f, 99.99f}},  // 52
    {"I",
     126.9f,
     3.2359365e-11f,
     3,
     1.51f,
     1.55f,
     {10.454f, 19.09f, 32.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 53
    {"Xe",
     131.3f,
     1.6982438e-10f,
     3,
     2.27f,
     2.24f,
     {12.12984f, 20.975f, 31.05f, 45.f, 54.14f, 99.99f, 99.99f, 99.99f}},  // 54
    {"Cs",
     132.9f,
     1.3182568e-11f,
     3,
     1.07f,
     1.08f,
     {3.893f, 25.1f, 35.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 55
    {"Ba",
     137.4f,
     1.6218102e-10f,
     3,
     2.17f,
     2.18f,
     {5.21f, 10.f, 37.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 56
    {"La",
     138.9f,
     1.5848933e-11f,
     3,
     1.13f,
     1.1f,
     {5.58f, 11.06f, 19.169f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 57
    {"Ce",
     140.1f,
     4.073803e-11f,
     3,
     1.58f,
     1.58f,
     {5.65f, 10.85f, 20.08f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 58
    {"Pr",
     140.9f,
     6.0255954e-12f,
     3,
     0.71f,
     0.72f,
     {5.419f, 10.55f, 23.2f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 59
    {"Nd",
     144.3f,
     2.9512094e-11f,
     3,
     1.45f,
     1.42f,
     {5.49f, 10.73f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 60
    {"Pm",
     147.f,
     1e-24f,
     3,
     -9.99f,
     -9.99f,
     {5.55f, 10.899f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 61
    {"Sm",
     150.4f,
     9.332543e-12f,
     3,
     1.01f,
     0.96f,
     {5.629f, 11.069f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 62
    {"Eu",
     152.f,
     3.4673688e-12f,
     3,
     0.52f,
     0.52f,
     {5.68f, 11.25f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 63
    {"Gd",
     157.3f,
     1.1748977e-11f,
     3,
     1.12f,
     1.07f,
     {6.159f, 12.1f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 64
    {"Tb",
     158.9f,
     2.1379621e-12f,
     3,
     0.28f,
     0.3f,
     {5.849f, 11.519f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 65
    {"Dy",
     162.5f,
     1.41253745e-11f,
     3,
     1.14f,
     1.1f,
     {5.93f, 11.67f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 66
    {"Ho",
     164.9f,
     3.1622777e-12f,
     3,
     0.51f,
     0.48f,
     {6.02f, 11.8f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 67
    {"Er",
     167.3f,
     8.912509e-12f,
     3,
     0.93f,
     0.92f,
     {6.099f, 11.93f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 68
    {"Tm",
     168.9f,
     1.3489628e-12f,
     3,
     0.f,
     0.1f,
     {6.18f, 12.05f, 23.7f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 69
    {"Yb",
     173.f,
     8.912509e-12f,
     3,
     1.08f,
     0.92f,
     {6.25f, 12.17f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 70
    {"Lu",
     175.f,
     1.3182567e-12f,
     3,
     0.06f,
     0.1f,
     {6.099f, 13.899f, 19.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 71
    {"Hf",
     178.5f,
     5.3703183e-12f,
     3,
     0.88f,
     0.85f,
     {7.f, 14.899f, 23.299f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 72
    {"Ta",
     181.f,
     1.3489628e-12f,
     3,
     -0.17f,
     -0.12f,
     {7.879f, 16.2f, 24.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 73
    {"W",
     183.9f,
     4.786301e-12f,
     3,
     1.11f,
     0.65f,
     {7.86404f, 17.7f, 25.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 74
    {"Re",
     186.3f,
     1.862087e-12f,
     3,
     0.23f,
     0.26f,
     {7.87f, 16.6f, 26.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 75
    {"Os",
     190.2f,
     2.3988329e-11f,
     3,
     1.45f,
     1.4f,
     {8.5f, 17.f, 27.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 76
    {"Ir",
     192.2f,
     2.3442288e-11f,
     3,
     1.38f,
     1.38f,
     {9.1f, 20.f, 28.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 77
    {"Pt",
     195.1f,
     4.7863005e-11f,
     3,
     1.64f,
     1.62f,
     {8.95868f, 18.563f, 33.227f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 78
    {"Au",
     197.f,
     6.7608293e-12f,
     3,
     1.01f,
     0.8f,
     {9.22f, 20.5f, 30.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 79
    {"Hg",
     200.6f,
     1.2302688e-11f,
     3,
     1.13f,
     1.17f,
     {10.43f, 18.75f, 34.2f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 80
    {"Tl",
     204.4f,
     6.606934e-12f,
     3,
     0.9f,
     0.77f,
     {6.10829f, 20.4283f, 29.852f, 50.72f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 81
    {"Pb",
     207.2f,
     1.1220183e-10f,
     3,
     2.f,
     2.04f,
     {7.416684f, 15.0325f, 31.9373f, 42.33f, 69.f, 99.99f, 99.99f, 99.99f}},  // 82
    {"Bi",
     209.f,
     5.1286137e-12f,
     3,
     0.65f,
     0.65f,
     {7.285519f, 16.679f, 25.563f, 45.32f, 56.f, 88.f, 99.99f, 99.99f}},  // 83
    {"Po",
     210.f,
     1e-24f,
     3,
     -9.99f,
     -9.99f,
     {8.43f, 19.f, 27.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 84
    {"At",
     211.f,
     1e-24f,
     3,
     -9.99f,
     -9.99f,
     {9.3f, 20.f, 29.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 85
    {"Rn",
     222.f,
     1e-24f,
     3,
     -9.99f,
     -9.99f,
     {10.745f, 20.f, 30.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 86
    {"Fr",
     223.f,
     1e-24f,
     3,
     -9.99f,
     -9.99f,
     {4.f, 22.f, 33.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 87
    {"Ra",
     226.1f,
     1e-24f,
     3,
     -9.99f,
     -9.99f,
     {5.276f, 10.144f, 34.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 88
    {"Ac",
     227.1f,
     1e-24f,
     3,
     -9.99f,
     -9.99f,
     {6.9f, 12.1f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 89
    {"Th",
     232.f,
     1.2022644e-12f,
     3,
     0.06f,
     0.06f,
     {6.f, 12.f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 90
    {"Pa",
     231.f,
     1e-24f,
     3,
     -9.99f,
     -9.99f,
     {6.f, 12.f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 91
    {"U",
     238.f,
     3.2359366e-13f,
     3,
     -0.52f,
     -0.54f,
     {6.f, 12.f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 92
    {"Np",
     237.f,
     1e-24f,
     3,
     -9.99f,
     -9.99f,
     {6.f, 12.f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 93
    {"Pu",
     244.f,
     1e-24f,
     3,
     -9.99f,
     -9.99f,
     {6.f, 12.f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 94
    {"Am",
     243.f,
     1e-24f,
     3,
     -9.99f,
     -9.99f,
     {6.f, 12.f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 95
    {"Cm",
     247.f,
     1e-24f,
     3,
     -9.99f,
     -9.99f,
     {6.f, 12.f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 96
    {"Bk",
     247.f,
     1e-24f,
     3,
     -9.99f,
     -9.99f,
     {6.f, 12.f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 97
    {"Cf",
     251.f,
     1e-24f,
     3,
     -9.99f,
     -9.99f,
     {6.f, 12.f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 98
    {"Es",
     254.f,
     1e-24f,
     3,
     -9.99f,
     -9.99f,
     {6.f, 12.f, 20.f, 99.99f, 99.99f, 99.99f, 99.99f, 99.99f}},  // 99
}};

// Potential class of an ionisation potential; both limits are single-precision values.
int potential_class(double enev) {
  // The limits lie just under the two helium potentials, 24.58 and 54.4, so that their
  // single-precision values still reach the higher class. Hydrogen at 13.595 gives 1, He at 24.58
  // gives 2 and its second potential at 54.4 gives 3. The higher limit has to be tested first,
  // because a value above it passes the lower one too.
  if (enev >= double(54.3999f)) return 3;
  if (enev >= double(24.5799f)) return 2;
  return 1;
}

// Default abundance of element I in the chosen set: 0 (or any other value)
// the first logarithmic set, 1 the second, 2 the abundance column.
double default_abundance(const Element& e, int iabset) {
  // Hydrogen comes out as 1 in all three sets. For helium the logarithmic value 10.93 gives
  // 10^-1.07, about 0.085, against 0.1 from the abundance column.
  if (iabset == 1) return std::pow(10.0, double(e.loga1) - 12.0);
  if (iabset == 2) return e.abund;
  return std::pow(10.0, double(e.loga0) - 12.0);
}

// Per-depth abundance record of element I into ABNDEP(I, 1..ND).
void read_depth_abundances(int unit, int i) {
  // Sized for MDEP depths, of which the first ND are filled and copied. ABUND(i) is not touched
  // here, so after a per-depth record it still holds the flag value above 1e6 and must not be used
  // as an abundance.
  Array1<double, MDEP> values;
  const int nd = basnum.ND;
  io::read_list(unit, values.slice(1, nd));
  for (int id = 1; id <= nd; ++id) atobln.ABNDEP(i, id) = values(id);
}

// Short element line; explicit atoms may add their atom index and level range.
void print_element(int i, double defabn, bool explicit_atom) {
  // The comparison is with the default of the abundance set chosen on the count line, so the same
  // abundance can print a different ratio under another set.
  const double ratio = atobln.ABUND(i) / defabn;
  if (explicit_atom) {
    // The caller may ask for the explicit form only when IATEX(i) is positive, because it serves
    // as the index into N0A and NKA; implicit elements have 0 there and excluded ones -1.
    const int iat = atobln.IATEX(i);
    io::write_fmt(6, "(1H ,I4,3X,A5,1P2E14.2,3X,'EXPLICIT: IAT=',I3,'  N0A=',I3,'  NKA=',I3)", i,
                  atobln.TYPAT(i), atobln.ABUND(i), ratio, iat, atopar.N0A(iat), atopar.NKA(iat));
  } else {
    io::write_fmt(6, "(1H ,I4,3X,A5,1P2E14.2)", i, atobln.TYPAT(i), atobln.ABUND(i), ratio);
  }
}

// Builds one format string that needs no data items. The first argument goes in as bare edit
// descriptors, such as "1H0//", while title and underline are placed between apostrophes and so
// must not contain one themselves.
void print_heading(std::string_view first_lines, std::string_view title, std::string_view underline) {
  io::write_fmt(6, std::string("(") + std::string(first_lines) + "'" + std::string(title) + "'/'" +
                       std::string(underline) +
                       "'//' NUMBER  ELEMENT           ABUNDANCE'/17X,'A=N(ELEM)/N(H)  A/A(SOLAR)'/)");
}

}  // namespace

// Reads the count line and then one record per element in order of atomic number, filling the
// element tables and the per-depth sums in the same pass. The mean particle masses follow, then
// the changes of fort.56 and last the renormalisation, which works on the changed abundances. ND,
// TEFF, MODRUN, IATREF and IABCHG must be set before the call, and unit 95 must stand at the count
// line.
void state0(int mode) {
  // Only the element records of the main input (MODE 1) exist.
  static_cast<void>(mode);
  const int nd = basnum.ND;
  const int modrun = basicm.MODRUN;

  // Count line: NELEM and, optionally, the abundance set.
  FixedString<80> line;
  // The line is taken as text so that it can be parsed a second time without moving unit 95 past
  // it.
  io::read_fmt(95, "(A)", line);
  int nelem = 0;
  int iabset = 0;
  // A line with both numbers, "30 1", gives 30 records and set 1. With "30" alone the first parse
  // fails, the set goes back to 0 in case it was touched, and the count is parsed by itself.
  if (io::read_list_text_stat(line.view(), nelem, iabset) != 0) {
    iabset = 0;
    io::read_list_text(line.view(), nelem);
  }
  // The sign of the count carries no meaning here: -30 asks for 30 records, as 30 does.
  nelem = std::abs(nelem);
  // The element loop ends at MELEM, so a larger count would leave records unread on unit 95 for
  // whatever reads it next.
  if (nelem > MELEM) {
    quit("state0: the element count line asks for " + std::to_string(nelem) +
         " element records, more than MELEM = " + std::to_string(MELEM));
  }
  atoini.NELEM = nelem;
  print_heading("1H0//", " CHEMICAL ELEMENTS INCLUDED", " --------------------------");

  // One entry longer than the table, so that it is indexed by atomic number; entry 0 stays unused.
  std::array<double, MELEM + 1> defabn{};
  // All defaults are computed ahead of the element loop, which divides by the default of the
  // reference atom when it scales later elements.
  for (int i = 1; i <= MELEM; ++i) {
    for (int j = 1; j <= 9; ++j) addpop.RNUST(i, j) = 0;
    defabn[i] = default_abundance(ELEMENTS[i - 1], iabset);
  }
  // The element loop adds to both sums, so they have to start from zero at each depth.
  for (int id = 1; id <= nd; ++id) {
    inppar.YTOT(id) = 0;
    inppar.WMY(id) = 0;
  }

  // Elements without a record are implicit with their default abundance,
  // except in run modes whose last digit is above 1 (and in mode -4).
  const bool implicit_rest = modrun % 10 <= 1 && modrun != -4;
  // iat numbers the explicit atoms in order of atomic number. iref is the atomic number of the
  // reference atom and stays 0 until its record has been handled, so lighter elements are not
  // scaled by it.
  int iat = 0;
  int iref = 0;
  bool ref_per_depth = false;
  // A record carries no atomic number: the record at position i belongs to element i. The
  // ascending order is also what lets an element follow a reference atom that came before it.
  for (int i = 1; i <= MELEM; ++i) {
    const Element& e = ELEMENTS[i - 1];
    atobln.TYPAT(i) = std::string(" ") + e.symbol;
    // These three values mark an excluded element. They are overwritten further down once the
    // element is known to take part, with IATEX becoming 0 for an implicit element and the atom
    // index for an explicit one.
    atoini.IELOFF(i) = 1;
    atoini.IELNIM(i) = 1;
    atobln.IATEX(i) = -1;

    int ma = 0;
    double abn = 0;
    if (i <= nelem) {
      // Read even when the code turns out to be 0, since the next element's record follows it on
      // the unit.
      io::read_list(95, ma, abn, pfstds.MODPF(i));
    } else {
      // The remainder keeps the sign in C++, so -4 % 10 is -4 and would pass the test "<= 1"; that
      // is why mode -4 is excluded by name. Mode 1 gives an implicit element here, mode 2 an
      // excluded one.
      ma = implicit_rest ? 1 : 0;
      pfstds.MODPF(i) = 0;
    }

    // Elements after the reference atom follow its change against its default;
    // a reference atom with per-depth abundances is followed depth by depth.
    atobln.AMAS(i) = e.mass;
    // Start value for every element, excluded ones included; the reference scaling and then the
    // record itself may replace it.
    atobln.ABUND(i) = defabn[i];
    bool follows_ref_depth = false;
    if (iref > 0) {
      if (ref_per_depth) {
        // ABUND of such a reference atom holds the flag above 1e6, so its abundance at depth 1
        // stands in for it. The values for all depths are set further down.
        atobln.ABUND(i) = atobln.ABNDEP(iref, 1) * defabn[i] / defabn[iref];
        follows_ref_depth = true;
      } else {
        // With set 2 and carbon as reference at 6.62e-4, twice its default of 3.31e-4, nitrogen
        // moves from 8.32e-5 to 1.664e-4.
        atobln.ABUND(i) = atobln.ABUND(iref) * defabn[i] / defabn[iref];
      }
    }
    atoini.NSTAGE(i) = e.stages;
    // Hot models carry more stages: up to oxygen one more than the atomic number, so oxygen has 9
    // in place of the 5 in the table, and from fluorine to zinc 9 throughout. Nine is also the
    // highest stage for which IPOTCL is filled below.
    if (inppar.TEFF > 30000) {
      if (i <= 8) {
        atoini.NSTAGE(i) = i + 1;
      } else if (i <= 30) {
        atoini.NSTAGE(i) = 9;
      }
    }
    levpar.IMODAT(i) = 0;
    // Done before excluded elements leave the loop, so their potentials and classes are filled as
    // well.
    for (int j = 1; j <= 8; ++j) {
      atobln.ENEV(i, j) = e.pot[j - 1];
      atobln.IPOTCL(i, j) = potential_class(atobln.ENEV(i, j));
    }
    // The table has no ninth potential; a ninth stage is always highly charged.
    atobln.IPOTCL(i, 9) = 3;

    // Everything above is set for all elements; what follows, the sums included, is for those that
    // take part.
    if (ma <= 0) continue;
    atoini.IELOFF(i) = 0;
    // A positive value is the number abundance itself and a negative one a factor on the default:
    // -2 for helium in set 2 gives 0.2. Either one detaches the element from the reference atom,
    // while 0 keeps the default or the scaled value set above.
    if (abn > 0) {
      atobln.ABUND(i) = abn;
      follows_ref_depth = false;
    } else if (abn < 0) {
      atobln.ABUND(i) = std::abs(abn) * defabn[i];
      follows_ref_depth = false;
    }
    // The flag is tested on the value read, not on ABUND. The per-depth values stand directly
    // after the element's own record on unit 95, so they must be read before the loop moves on.
    if (abn > 1e6) {
      read_depth_abundances(95, i);
    } else if (follows_ref_depth) {
      for (int id = 1; id <= nd; ++id)
        atobln.ABNDEP(i, id) = atobln.ABNDEP(iref, id) * defabn[i] / defabn[iref];
    } else {
      // A single abundance is spread over all depths, so the code below can use ABNDEP without
      // asking how it was given.
      for (int id = 1; id <= nd; ++id) atobln.ABNDEP(i, id) = atobln.ABUND(i);
    }

    // Code 1 makes the element implicit; any larger code makes it an explicit atom with its own
    // index.
    if (ma == 1) {
      atoini.IELNIM(i) = 0;
      atobln.IATEX(i) = 0;
    } else {
      ++iat;
      // Checked before iat is used as an index into the per-atom arrays.
      if (iat > MATOM) {
        quit("state0: element record of atomic number " + std::to_string(i) +
             " makes more explicit atoms than MATOM = " + std::to_string(MATOM));
      }
      atobln.IATEX(i) = iat;
      // Codes 4 and 5 are explicit atoms that differ from the others here just in IMODAT, which
      // otherwise stays 0.
      if (ma == 4) levpar.IMODAT(i) = 1;
      if (ma == 5) levpar.IMODAT(i) = 2;
      // IATREF counts explicit atoms and is not an atomic number: if hydrogen is implicit and
      // helium is the first explicit atom, IATREF = 1 selects helium and iref becomes 2. If no
      // atom has that index, iref stays 0 and there is neither scaling nor renormalisation.
      if (iat == intkey.IATREF) {
        iref = i;
        ref_per_depth = abn > 1e6;
        for (int id = 1; id <= nd; ++id) atobln.ABNREF(id) = atobln.ABNDEP(i, id);
      }
      // ABNAT repeats the abundance under the atom index. The change and renormalisation steps
      // below write both arrays, and new code that alters ABNDEP has to do the same.
      for (int id = 1; id <= nd; ++id) atopar.ABNAT(iat, id) = atobln.ABNDEP(i, id);
      atopar.AMASA(iat) = 1.67333e-24 * atobln.AMAS(i);
      // The inverse of IATEX: from atom index back to atomic number.
      atopar.NZAT(iat) = i;
    }
    // YTOT sums the abundances and WMY the abundances times mass. Hydrogen at 1 with helium at 0.1
    // gives 1.1 and 1.008 + 0.4003 = 1.4083.
    for (int id = 1; id <= nd; ++id) {
      inppar.YTOT(id) += atobln.ABNDEP(i, id);
      inppar.WMY(id) += atobln.ABNDEP(i, id) * atobln.AMAS(i);
    }
    // Explicit atoms with a code above 2 are stored like the others but get no line in this
    // listing.
    if (ma == 1 || ma == 2) print_element(i, defabn[i], ma == 2);
  }

  // From here NELEM is no longer the number of records read but the full table length, in mode -4
  // too, as its remainder is below 1. In other modes it keeps the count from the input.
  if (modrun % 10 <= 1) atoini.NELEM = MELEM;
  for (int id = 1; id <= nd; ++id) {
    // Protects the division that follows. With the sums 1.4083 and 1.1 from hydrogen and helium,
    // the mean is 1.2803 mass units times the constant.
    if (inppar.YTOT(id) <= 0) quit("state0: the element records include no element");
    inppar.WMM(id) = 1.67333e-24 * inppar.WMY(id) / inppar.YTOT(id);
  }
  // A factor of 1 means unchanged, so ABNCH is defined for all explicit atoms even when no change
  // file is requested.
  for (int k = 1; k <= iat; ++k) {
    for (int id = 1; id <= nd; ++id) atopar.ABNCH(k, id) = 1;
  }

  // Abundance changes; the mean-particle values are not recomputed after them.
  if (intkey.IABCHG == 1) {
    int nchang = 0;
    // The change file was asked for, so an unreadable count ends the run. The message is written
    // to unit 6 first, which is why Stop is thrown with an empty text.
    if (io::read_list_stat(56, nchang) != 0) {
      io::write_fmt(6, "(//' CHEMICAL COMPOSITION COULD NOT BE READ FROM ','UNIT 56'//' STOP.')");
      throw Stop{"", 1};
    }
    print_heading("//", "    CHEMICAL ELEMENTS INCLUDED - CHANGED (unit 56)",
                  "    --------------------------");
    // Unlike the main input, a change record names its atomic number, so the records may come in
    // any order and skip elements.
    for (int ic = 1; ic <= nchang; ++ic) {
      int i = 0;
      double abn = 0;
      io::read_list(56, i, abn);
      // Has to come before the number is used as an index into the abundance arrays.
      if (i < 1 || i > MELEM) {
        quit("state0: change record " + std::to_string(ic) + " of fort.56 names atomic number " +
             std::to_string(i) + ", outside 1..MELEM = " + std::to_string(MELEM));
      }
      // ABN > 1e6 flags per-depth values; above 1 a logarithmic abundance
      // (log N(H) = 12), up to 1 a number abundance, below 0 a factor on the default.
      atobln.ABUND(i) = defabn[i];
      if (abn > 1e6) {
        atobln.ABUND(i) = abn;
        read_depth_abundances(56, i);
      } else {
        // A value of 8.7 becomes 10^-3.3, about 5.0e-4, while 1 itself is still a number
        // abundance. The main input has no logarithmic form: there 8.7 would mean 8.7 atoms per
        // hydrogen atom.
        if (abn > 1) {
          atobln.ABUND(i) = std::pow(10.0, abn - 12.0);
        } else if (abn > 0) {
          atobln.ABUND(i) = abn;
        } else if (abn < 0) {
          atobln.ABUND(i) = std::abs(abn) * defabn[i];
        }
        for (int id = 1; id <= nd; ++id) atobln.ABNDEP(i, id) = atobln.ABUND(i);
      }
      atoini.IELOFF(i) = 0;
      const int k = atobln.IATEX(i);
      if (k > 0) {
        for (int id = 1; id <= nd; ++id) {
          // The ratio needs the abundance still held in ABNAT, so this line must come before the
          // one that overwrites it. A change from 1e-4 to 3e-4 gives a factor of 3.
          atopar.ABNCH(k, id) = atobln.ABNDEP(i, id) / atopar.ABNAT(k, id);
          atopar.ABNAT(k, id) = atobln.ABNDEP(i, id);
        }
      }
      print_element(i, defabn[i], false);
    }
  }

  // Renormalisation to a reference atom other than hydrogen (ABUND stays as it is).
  if (iref > 1) {
    // iref is an atomic number, so this part is reached only with a reference atom heavier than
    // hydrogen; 0, no reference atom, and 1, hydrogen itself, both skip it.
    print_heading("1H0//", "    CHEMICAL ELEMENTS INCLUDED - RENORMALIZATION",
                  "    --------------------------");
    for (int id = 1; id <= nd; ++id) {
      // Written as a negated comparison so that a NaN is refused along with zero and negative
      // values. All depths are checked before the loop below divides by ABNREF.
      if (!(atobln.ABNREF(id) > 0)) {
        quit("state0: the reference atom (IATREF = " + std::to_string(intkey.IATREF) +
             ") has no positive abundance at depth " + std::to_string(id));
      }
      // The sums start again because they still describe the abundances before division and before
      // any change from fort.56.
      inppar.YTOT(id) = 0;
      inppar.WMY(id) = 0;
    }
    for (int i = 1; i <= MELEM; ++i) {
      const int k = atobln.IATEX(i);
      // Excluded elements are passed over. Implicit ones, with index 0, are divided and summed but
      // have no ABNAT entry to update.
      if (k < 0) continue;
      for (int id = 1; id <= nd; ++id) {
        // With helium as reference at 10 and hydrogen at 1, helium becomes 1 and hydrogen 0.1.
        atobln.ABNDEP(i, id) /= atobln.ABNREF(id);
        inppar.YTOT(id) += atobln.ABNDEP(i, id);
        inppar.WMY(id) += atobln.ABNDEP(i, id) * atobln.AMAS(i);
        if (k > 0) atopar.ABNAT(k, id) = atobln.ABNDEP(i, id);
      }
      print_element(i, defabn[i], k > 0);
    }
    // Dividing all abundances at a depth by one number leaves the ratio WMY / YTOT as it was apart
    // from rounding. A different WMM after this step therefore comes from the changes of fort.56,
    // which enter the mean only here.
    for (int id = 1; id <= nd; ++id) inppar.WMM(id) = 1.67333e-24 * inppar.WMY(id) / inppar.YTOT(id);
  }
}

}  // namespace korvane
