# The example study of the Clearance project, installed with the package.
duplicate_zev <- system.file("extdata", "duplicate.zev", package = "clearance", mustWork = TRUE)

test_that("the methods give the program's withdrawal times", {
  study <- read_zev(duplicate_zev)
  cases <- list(
    list(args = list(method = "ttsc"), text = "164.689"),
    list(args = list(method = "ttsc", confidence = 99), text = "278.762"),
    list(args = list(method = "tsc", monotonic = FALSE, lognormal = FALSE), text = "146.119"),
    list(args = list(method = "sclr"), text = "216.4"))
  for (case in cases) {
    r <- do.call(analyze, c(list(study), case$args))
    expect_identical(r$text, case$text)
    expect_equal(r$withdrawal_time, as.numeric(case$text), tolerance = 5e-4 / as.numeric(case$text))
    expect_identical(r$kind, "withdrawal time")
  }
  expect_identical(analyze(duplicate_zev, method = "ttsc", confidence = 99)$text, "278.762")
})

test_that("no withdrawal time is NA with its kind", {
  r <- analyze(duplicate_zev, method = "scpm")
  expect_true(is.na(r$withdrawal_time))
  expect_identical(r$kind, "unsafe to the end")
  expect_identical(r$text, ">120")
})

test_that("the Total Analysis comes as tables of variants by methods", {
  r <- analyze(duplicate_zev)
  expect_identical(r$texts$TTSC, c("164.689", "164.689", "146.119", "146.119"))
  expect_identical(r$texts$SCPM, rep(">120", 4))
  expect_identical(rownames(r$texts), c("lognormal+mono", "lognormal", "normal", "normal+mono"))
  expect_true(all(is.na(r$table$SCPM)))
  expect_equal(r$table$TSC[3], 146.119, tolerance = 1e-5)
  expect_identical(unname(r$animals_used), rep(8L, 4))
})

test_that("the method tables come with the run", {
  study <- read_zev(duplicate_zev)
  ttsc <- analyze(study, method = "ttsc", confidence = 99)
  expect_equal(ttsc$table$smoothed_limit[ttsc$table$concentration == study$mrl], 278.762, tolerance = 1e-5)
  expect_identical(ttsc$safe_times$animal, 1:8)
  sclr <- analyze(study, method = "sclr")
  expect_identical(sclr$fits$animal, 1:8)
  expect_true(all(sclr$fits$slope > 0))
  expect_true(all(is.na(sclr$fits$excluded)))
  expect_identical(nrow(sclr$table), 41L)
})

test_that("a data frame is the study the file holds", {
  study <- read_zev(duplicate_zev)
  frame <- as.data.frame(study)
  expect_identical(names(frame), c("animal", "time", "concentration"))
  for (method in c("ttsc", "tsc", "scpm", "sclr")) {
    expect_identical(analyze(frame, method = method, mrl = study$mrl, loq = study$loq, cv = study$cv)$text,
                     analyze(study, method = method)$text)
  }
})

test_that("bad tables and studies are refused with the place", {
  expect_error(dataset_from_frame(data.frame(animal = 1, time = 24), mrl = 10, loq = 1),
               "no column \"concentration\"")
  expect_error(dataset_from_frame(data.frame(animal = 1.5, time = 24, concentration = 3), mrl = 10, loq = 1),
               "row 1: the animal is not a whole number")
  expect_error(dataset_from_frame(data.frame(animal = c(1, 1), time = c(24, 48), concentration = c(3, -1)),
                                  mrl = 10, loq = 1),
               "animal 1, sample at time 48: concentration")
  expect_error(read_zev(file.path(tempdir(), "missing.zev")), "cannot open")
})

test_that("a refused run signals the program's message", {
  empty <- dataset_from_frame(data.frame(animal = numeric(0), time = numeric(0), concentration = numeric(0)),
                              mrl = 10, loq = 1)
  condition <- tryCatch(analyze(empty, method = "ttsc"), clearance_refused = function(e) e)
  expect_s3_class(condition, "clearance_refused")
  expect_identical(conditionMessage(condition), "select a data file!!!")
  expect_identical(condition$messages, "select a data file!!!")
})

test_that("options out of range are refused", {
  expect_error(analyze(duplicate_zev, method = "fast"), "method must be one of")
  expect_error(analyze(duplicate_zev, confidence = 90), "confidence must be 95 or 99")
  expect_error(analyze(duplicate_zev, tank = 0), "animals_per_tank must be at least 1")
  expect_error(analyze(duplicate_zev, fits = "best"), "fits must be ml or classic")
  expect_error(analyze(duplicate_zev, factor = "rough"), "factor must be specified or exact")
})

test_that("tolerance factors are the published ones", {
  expect_equal(tolerance_factor(c(10, 50)), c(2.911, 2.065), tolerance = 4e-4)
  expect_equal(tolerance_factor(10, confidence = 99), 5.074, tolerance = 2e-4)
  parts <- tolerance_factor(20, confidence = 99, parts = TRUE)
  expect_identical(parts$df, 19L)
  expect_equal(parts$k, parts$t_quantile / sqrt(20))
  expect_error(tolerance_factor(1), "at least 2")
  exact <- tolerance_factor(10, confidence = 99, factor = "exact", parts = TRUE)
  expect_equal(exact$k, 5.074, tolerance = 2e-4)
  expect_false(exact$t_quantile == tolerance_factor(10, confidence = 99, parts = TRUE)$t_quantile)
  expect_error(tolerance_factor(10, factor = "precise"), "factor must be specified or exact")
  expect_match(clearance_version(), "^[0-9]+\\.[0-9]+\\.[0-9]+$")
})
