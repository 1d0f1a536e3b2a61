// The rules of the astigmatism test, apart from its screens: the two eyes' answers and the
// result page they select.
#pragma once

namespace AstigmatismTest {

// The answer button chosen for each eye (its index in the answer list).
struct EyesType {
  int left = 0;
  int right = 0;
};

// The second answer button says one direction looks darker and clearer.
constexpr int astigmaticAnswer = 1;

// Page of the result's controller c1: 0 neither eye, 1 both, 2 the left only, 3 the right only.
int ResultPage(const EyesType& type);

}  // namespace AstigmatismTest
