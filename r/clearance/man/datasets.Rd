\name{read_zev}
\alias{read_zev}
\alias{dataset_from_frame}
\title{Residue-depletion studies}
\description{
Reads a study from a .zev file, or builds one from a long table with one row per replicate, with
every check of the program's reader. A refused study is an error whose message says why (with the
line of the file, or the animal and sample of the table).
}
\usage{
read_zev(path)
dataset_from_frame(frame, mrl, loq, cv = -1, animal = "animal", time = "time",
                   concentration = "concentration", experiment = "", date = "",
                   species = "", name = "")
}
\arguments{
\item{path}{the .zev file.}
\item{frame}{a data frame (or list of columns): animal number, sampling time, concentration.
  Rows of one animal at one time are the replicates of one sample (at most three).}
\item{mrl}{maximum residue limit, in the unit of the concentrations.}
\item{loq}{limit of quantification, same unit.}
\item{cv}{coefficient of variation of the analytical method as a fraction; -1: computed from the
  replicates.}
\item{animal, time, concentration}{the names of the three columns.}
\item{experiment, date, species, name}{the header texts and the name of the study.}
}
\value{A \code{clearance_dataset}: a list with the header values and the study itself;
  \code{as.data.frame} gives its replicates.}
\examples{
study <- dataset_from_frame(data.frame(animal = rep(1:3, each = 2), time = rep(c(12, 24), 3),
                                       concentration = c(40, 8, 35, 7, 50, 9)),
                            mrl = 10, loq = 1, cv = 0.1)
study$animals
}
