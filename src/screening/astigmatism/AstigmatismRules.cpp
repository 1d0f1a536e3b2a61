/*
 * Maps the two answers to a page: left 1 and right 0 give 2.
 */
#include "screening/astigmatism/AstigmatismRules.h"

namespace AstigmatismTest {

int ResultPage(const EyesType& type) {
  const bool left = type.left == astigmaticAnswer, right = type.right == astigmaticAnswer;
  if (left && right) return 1;
  if (left) return 2;
  if (right) return 3;
  return 0;
}

}  // namespace AstigmatismTest
