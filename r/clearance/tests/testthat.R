library(testthat)
library(clearance)

test_check("clearance")
