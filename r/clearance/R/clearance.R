# Milk withdrawal times through the Clearance library. Times are in the unit of the study's sampling
# times (hours after the last treatment, or milking numbers); concentrations, MRL and LOQ share the
# study's concentration unit; the CV is a fraction (-1: computed from the replicates).

read_zev <- function(path) {
  .clearance_read_zev(path.expand(as.character(path)))
}

dataset_from_frame <- function(frame, mrl, loq, cv = -1, animal = "animal", time = "time",
                               concentration = "concentration", experiment = "", date = "",
                               species = "", name = "") {
  for (column in c(animal, time, concentration)) {
    if (is.null(frame[[column]])) stop(sprintf("the table has no column \"%s\"", column), call. = FALSE)
  }
  .clearance_from_table(as.numeric(frame[[animal]]), as.numeric(frame[[time]]),
                        as.numeric(frame[[concentration]]), as.numeric(mrl), as.numeric(loq),
                        as.numeric(cv), experiment, date, species, name)
}

# A refusal by a check of the method, as a condition a caller can catch by its class.
refused <- function(message, messages) {
  structure(class = c("clearance_refused", "clearance_error", "error", "condition"),
            list(message = message, call = NULL, messages = messages))
}

as_dataset <- function(study, mrl, loq, cv, ...) {
  if (inherits(study, "clearance_dataset")) return(study)
  if (is.character(study) && length(study) == 1) return(read_zev(study))
  if (is.data.frame(study) || is.list(study)) {
    if (missing(mrl) || missing(loq)) {
      stop("a table needs mrl and loq", call. = FALSE)
    }
    return(dataset_from_frame(study, mrl = mrl, loq = loq, cv = cv, ...))
  }
  stop("analyze takes a clearance dataset, the path of a .zev file or a data frame", call. = FALSE)
}

variant_names <- c("lognormal+mono", "lognormal", "normal", "normal+mono")

total_frame <- function(columns) {
  frame <- as.data.frame(columns, stringsAsFactors = FALSE, optional = TRUE)
  names(frame) <- toupper(names(columns))
  rownames(frame) <- variant_names
  frame
}

analyze <- function(study, method = "total", confidence = 95, tank = 1, tmax = NULL,
                    monotonic = TRUE, lognormal = TRUE, fits = "ml", factor = "specified",
                    mrl, loq, cv = -1, ...) {
  ds <- as_dataset(study, mrl, loq, cv, ...)
  r <- .clearance_analyze(ds, as.character(method), as.integer(confidence), as.integer(tank),
                          if (is.null(tmax)) 0 else as.numeric(tmax), isTRUE(monotonic),
                          isTRUE(lognormal), as.character(fits), as.character(factor))
  if (r$refused) stop(refused(r$refusal, r$messages))
  r$refused <- NULL
  r$refusal <- NULL
  if (!is.null(r$total)) {
    r$texts <- total_frame(r$total$texts)
    r$kinds <- total_frame(r$total$kinds)
    r$animals_used <- r$total$used
    r$table <- total_frame(r$total$times)
    r$total <- NULL
  }
  structure(r, class = "clearance_result")
}

tolerance_factor <- function(n, confidence = 95, tank = 1, parts = FALSE, factor = "specified") {
  rows <- lapply(as.integer(n), function(one) {
    .clearance_factor(one, as.integer(confidence), as.integer(tank), as.character(factor))
  })
  if (!parts) return(vapply(rows, function(f) f$k, numeric(1)))
  data.frame(n = as.integer(n), df = vapply(rows, function(f) f$df, integer(1)),
             delta = vapply(rows, function(f) f$delta, numeric(1)),
             t_quantile = vapply(rows, function(f) f$t_quantile, numeric(1)),
             k = vapply(rows, function(f) f$k, numeric(1)))
}

clearance_version <- function() .clearance_version()

as.data.frame.clearance_dataset <- function(x, ...) .clearance_measurements(x)

print.clearance_dataset <- function(x, ...) {
  cat(sprintf("<clearance dataset %s: %d animals, MRL %g, LOQ %g>\n",
              if (nzchar(x$name)) x$name else "(unnamed)", x$animals, x$mrl, x$loq))
  invisible(x)
}

print.clearance_result <- function(x, ...) {
  if (identical(x$method, "total")) {
    cat("Total Analysis\n")
    print(x$texts)
  } else {
    cat(sprintf("%s: %s\n", toupper(x$method), x$text))
  }
  invisible(x)
}
