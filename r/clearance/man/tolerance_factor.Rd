\name{tolerance_factor}
\alias{tolerance_factor}
\alias{clearance_version}
\title{Tolerance factors}
\description{
The one-sided tolerance factor \eqn{k = t_q / \sqrt{n}} the methods use for \eqn{n} values, with
the noncentral t quantile \eqn{t_q}; and the version of the Clearance library.
}
\usage{
tolerance_factor(n, confidence = 95, tank = 1, parts = FALSE, factor = "specified")
clearance_version()
}
\arguments{
\item{n}{numbers of values (at least 2).}
\item{confidence}{95 or 99.}
\item{tank}{animals whose milk is pooled in one tank.}
\item{parts}{\code{TRUE}: a data frame with the degrees of freedom, the noncentrality and the
  quantile beside \eqn{k}.}
\item{factor}{"specified" (the methods' own routines) or "exact" (the quantile to full precision).}
}
\value{The factors; with \code{parts}, a data frame.}
\examples{
tolerance_factor(c(10, 20), confidence = 99)
}
