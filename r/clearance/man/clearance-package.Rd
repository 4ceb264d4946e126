\name{clearance-package}
\alias{clearance-package}
\alias{clearance}
\docType{package}
\title{Milk withdrawal times from residue-depletion studies}
\description{
The calculations of the Clearance program: \code{\link{read_zev}} or
\code{\link{dataset_from_frame}} for a study, \code{\link{analyze}} for its withdrawal times,
\code{\link{tolerance_factor}} for the factors behind them.
}
