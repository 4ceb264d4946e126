\name{analyze}
\alias{analyze}
\title{Withdrawal times of a study}
\description{
Runs one method (TTSC, TSC, SCPM, SCLR) or the Total Analysis (all four under the four
pre-processing variants) with the numbers of the Clearance program. Times are in the unit of the
study's sampling times. A run that a check of the method refuses is an error of class
\code{clearance_refused} carrying the program's message.
}
\usage{
analyze(study, method = "total", confidence = 95, tank = 1, tmax = NULL,
        monotonic = TRUE, lognormal = TRUE, fits = "ml", factor = "specified",
        mrl, loq, cv = -1, ...)
}
\arguments{
\item{study}{a \code{clearance_dataset}, the path of a .zev file, or a data frame (then with
  \code{mrl} and \code{loq}).}
\item{method}{"ttsc", "tsc", "scpm", "sclr" or "total".}
\item{confidence}{95 or 99: the proportion of animals covered and the confidence of the limit.}
\item{tank}{animals whose milk is pooled in one tank.}
\item{tmax}{time frame of the SCLR search; \code{NULL}: from the study's last sampling time.}
\item{monotonic}{monotonic regression of each animal's series.}
\item{lognormal}{tolerance limits on the log scale (TTSC, TSC).}
\item{fits}{"ml" (maximum likelihood) or "classic": the censored fits of SCPM and SCLR.}
\item{factor}{"specified" or "exact": the tolerance factor of every method.}
\item{mrl, loq, cv}{for a data frame: see \code{\link{dataset_from_frame}}.}
\item{...}{for a data frame: further arguments of \code{\link{dataset_from_frame}}.}
}
\value{A list: \code{withdrawal_time} (\code{NA} when there is none), \code{text} (as the program
  shows it), \code{kind}, \code{messages}, \code{status}, and data frames: \code{table} (the
  method's table; for the Total Analysis the withdrawal times of variants by methods, with
  \code{texts} and \code{kinds} beside it), \code{fits} (SCLR) and \code{safe_times} (TTSC, TSC).}
\examples{
# The example study of the package: TTSC at 99 \% gives 278.762.
analyze(system.file("extdata", "duplicate.zev", package = "clearance"), method = "ttsc", confidence = 99)$text
study <- dataset_from_frame(data.frame(animal = rep(1:4, each = 4), time = rep(c(12, 24, 36, 48), 4),
                                       concentration = c(80, 40, 20, 10, 90, 45, 22, 11,
                                                         70, 35, 17, 8, 85, 42, 21, 10)),
                            mrl = 15, loq = 1, cv = 0.1)
analyze(study, method = "ttsc", confidence = 99)$withdrawal_time
}
